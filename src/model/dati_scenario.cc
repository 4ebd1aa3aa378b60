#include "model/dati_scenario.h"

namespace scenario::model {

void rifiuta(DatiScenario& dati, std::int32_t codice, Testo testo, std::size_t offset) {
  dati.codice_errore = codice;
  dati.origine_errore = OrigineErrore{testo, offset, -1, false};
}

void rifiuta(DatiScenario& dati, std::int32_t codice, std::int32_t posizione, Testo testo,
             std::size_t offset) {
  dati.codice_errore = codice;
  dati.posizione_errore = posizione;
  dati.origine_errore = OrigineErrore{testo, offset, -1, true};
}

void azzera_stazioni(TabellaStazioni& stazioni) { stazioni.fill(RecordStazione{}); }

}  // namespace scenario::model
