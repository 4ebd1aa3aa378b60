#include "compile/compila_scenario.h"

#include "route/compila_linea.h"
#include "route/righe_linea.h"
#include "service/compila_servizio.h"
#include "service/righe_servizio.h"

namespace scenario::compile {
namespace {

// The texts with both tables of kinds, for the warnings.
model::TestiDescrizione con_tipi(const model::TestiDescrizione& testi) {
  model::TestiDescrizione t = testi;
  t.tipi_linea = route::tipi_riga_linea();
  t.tipi_servizio = service::tipi_riga_servizio();
  return t;
}

}  // namespace

model::EsitoMemorizza compila_scenario(model::DatiScenario& dati, const model::TestiDescrizione& testi,
                                       std::int32_t j, const ScriviFile& scrivi_file, const Errore& errore) {
  model::ServiziMemorizza servizi;
  const model::TestiDescrizione tutti = con_tipi(testi);
  servizi.memorizza_dati = [&](model::DatiScenario& d) {
    route::memorizza_dati(d, tutti, service::compila_servizio);
  };
  servizi.errore = [&](model::DatiScenario&, std::string_view numero) { errore(numero); };
  servizi.scrivi_file = scrivi_file;
  return model::memorizza_percorso(dati, j, servizi);
}

void compila_testi(model::DatiScenario& dati, const model::TestiDescrizione& testi, std::int32_t j) {
  dati.j = j;
  dati.codice_errore = 0;
  model::azzera_stazioni(dati.tabella_stazioni);
  route::memorizza_dati(dati, con_tipi(testi), service::compila_servizio);
}

}  // namespace scenario::compile
