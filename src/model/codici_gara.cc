#include "model/codici_gara.h"

#include "impostazioni.h"
#include "textio/cp1252.h"

namespace scenario::model {
namespace {

constexpr std::size_t caratteri_contati = 25;

// Train number then scenario name, lower-cased, then the padding text.
const std::string& prepara_testo_codice(DatiScenario& dati) {
  std::string t = dati.tabella_stazioni[record_servizio].nome_stazione +
                  dati.tabella_stazioni[record_sfondi].nome_stazione;
  for (char& c : t) c = static_cast<char>(textio::lower_cp1252(static_cast<unsigned char>(c)));
  t += impostazioni::testo_riempimento;
  dati.testo_lavoro = std::move(t);
  return dati.testo_lavoro;
}

}  // namespace

std::int16_t codice_gara_og(DatiScenario& dati) {
  const std::string& testo = prepara_testo_codice(dati);
  std::int32_t somma = 0;
  for (std::size_t i = 0; i < caratteri_contati; ++i) somma += static_cast<unsigned char>(testo[i]);
  return static_cast<std::int16_t>(somma);
}

std::int32_t codice_gara_st(DatiScenario& dati) {
  const std::string& testo = prepara_testo_codice(dati);
  std::int32_t somma = 0;
  for (std::size_t i = 0; i < caratteri_contati; ++i) {
    somma += static_cast<std::int32_t>(i + 1) * static_cast<unsigned char>(testo[i]);
  }
  return somma;
}

}  // namespace scenario::model
