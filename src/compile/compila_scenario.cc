#include "compile/compila_scenario.h"

#include "route/compila_linea.h"
#include "service/compila_servizio.h"
#include "service/righe_servizio.h"

namespace scenario::compile {

model::EsitoMemorizza compila_scenario(model::DatiScenario& dati, model::TestiDescrizione& testi,
                                       std::int32_t j, const ScriviFile& scrivi_file, const Errore& errore,
                                       OsservatorePiano* piano) {
  model::ServiziMemorizza servizi;
  servizi.memorizza_dati = [&](model::DatiScenario& d) {
    if (!piano)
      return route::memorizza_dati(d, testi, service::compila_servizio, service::tipi_riga_servizio());
    // The route text is done with its plan by the time the service text is
    // compiled.
    route::memorizza_dati(
        d, testi,
        [&](model::Compilazione& c) {
          if (d.j != 0 && d.profilo_linea.dimensionato()) piano->completo();
          service::compila_servizio(c);
        },
        service::tipi_riga_servizio());
  };
  servizi.errore = [&](model::DatiScenario&, std::string_view numero) { errore(numero); };
  servizi.scrivi_file = scrivi_file;
  // Observed for this compile only.
  struct Osservato {
    model::ProfiloLinea& profilo;
    ~Osservato() { profilo.osserva(nullptr); }
  } osservato{dati.profilo_linea};
  dati.profilo_linea.osserva(piano);
  return model::memorizza_percorso(dati, j, servizi);
}

void compila_testi(model::DatiScenario& dati, model::TestiDescrizione& testi, std::int32_t j) {
  dati.j = j;
  dati.codice_errore = 0;
  model::azzera_stazioni(dati.tabella_stazioni);
  route::memorizza_dati(dati, testi, service::compila_servizio, service::tipi_riga_servizio());
}

}  // namespace scenario::compile
