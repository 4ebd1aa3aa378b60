#include "model/codici_gara.h"

#include "impostazioni.h"
#include "textio/cp1252.h"

namespace scenario::model {
namespace {

constexpr std::size_t caratteri_contati = 25;

// Train number then scenario name, lower-cased, then the padding text.
std::string testo_codice(std::string_view numero_treno, std::string_view nome_scenario) {
  std::string t = std::string(numero_treno) + std::string(nome_scenario);
  for (char& c : t) c = static_cast<char>(textio::lower_cp1252(static_cast<unsigned char>(c)));
  t += impostazioni::testo_riempimento;
  return t;
}

std::int32_t somma(const std::string& testo, bool pesata) {
  std::int32_t s = 0;
  for (std::size_t i = 0; i < caratteri_contati; ++i) {
    s += (pesata ? static_cast<std::int32_t>(i + 1) : 1) * static_cast<unsigned char>(testo[i]);
  }
  return s;
}

const std::string& prepara_testo_codice(DatiScenario& dati) {
  dati.testo_lavoro = testo_codice(dati.tabella_stazioni[record_servizio].nome_stazione,
                                   dati.tabella_stazioni[record_sfondi].nome_stazione);
  return dati.testo_lavoro;
}

}  // namespace

std::int16_t codice_gara_og(DatiScenario& dati) {
  return static_cast<std::int16_t>(somma(prepara_testo_codice(dati), false));
}

std::int32_t codice_gara_st(DatiScenario& dati) { return somma(prepara_testo_codice(dati), true); }

std::int16_t codice_gara_og(std::string_view numero_treno, std::string_view nome_scenario) {
  return static_cast<std::int16_t>(somma(testo_codice(numero_treno, nome_scenario), false));
}

std::int32_t codice_gara_st(std::string_view numero_treno, std::string_view nome_scenario) {
  return somma(testo_codice(numero_treno, nome_scenario), true);
}

}  // namespace scenario::model
