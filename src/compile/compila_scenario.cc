#include "compile/compila_scenario.h"

#include "route/compila_linea.h"
#include "service/compila_servizio.h"

namespace scenario::compile {

model::EsitoMemorizza compila_scenario(model::DatiScenario& dati, model::TestiDescrizione& testi,
                                       std::int32_t j, const ScriviFile& scrivi_file, const Errore& errore) {
  model::ServiziMemorizza servizi;
  servizi.memorizza_dati = [&](model::DatiScenario& d) {
    route::memorizza_dati(d, testi, service::compila_servizio);
  };
  servizi.errore = [&](model::DatiScenario&, std::string_view numero) { errore(numero); };
  servizi.scrivi_file = scrivi_file;
  return model::memorizza_percorso(dati, j, servizi);
}

void compila_testi(model::DatiScenario& dati, model::TestiDescrizione& testi, std::int32_t j) {
  dati.j = j;
  dati.codice_errore = 0;
  model::azzera_stazioni(dati.tabella_stazioni);
  route::memorizza_dati(dati, testi, service::compila_servizio);
}

}  // namespace scenario::compile
