#include "service/righe_servizio.h"

namespace scenario::service {
namespace {

using model::Sezione;
using model::Testo;
using model::TipoRiga;

constexpr auto descrizione_massa_frenata = model::descrizioni(campi_massa_frenata);
constexpr auto descrizione_vetture = model::descrizioni(campi_vetture);
constexpr auto descrizione_sabbia = model::descrizioni(campi_sabbia);
constexpr auto descrizione_orologio = model::descrizioni(campi_orologio);
constexpr auto descrizione_velocita = model::descrizioni(campi_velocita);
constexpr auto descrizione_aderenza = model::descrizioni(campi_aderenza);
constexpr auto descrizione_segnale = model::descrizioni(campi_segnale);
constexpr auto descrizione_rallentamento = model::descrizioni(campi_rallentamento);
constexpr auto descrizione_abbattimento = model::descrizioni(campi_abbattimento);
constexpr auto descrizione_stazione = model::descrizioni(campi_stazione);

}  // namespace

namespace tipo {
const TipoRiga massa_frenata{
    "percentuale massa frenata", Testo::servizio,
    Sezione::servizio,           "percentuale massa frenata",
    {"frenata", "massa"},        false,
    descrizione_massa_frenata,   "la percentuale di massa frenata del treno (record 84)"};
const TipoRiga vetture{
    "numero vetture",     Testo::servizio, Sezione::servizio,   "numero vetture",
    {"vetture", nullptr}, false,           descrizione_vetture, "il numero delle vetture (record 84)"};
const TipoRiga velocita{
    "velocita",           Testo::servizio,
    Sezione::servizio,    "velocita",
    {"velocit", nullptr}, false,
    descrizione_velocita, "il limite di velocità da una posizione fino alla riga seguente"};
const TipoRiga aderenza{"aderenza",
                        Testo::servizio,
                        Sezione::servizio,
                        "aderenza",
                        {"aderenza", nullptr},
                        false,
                        descrizione_aderenza,
                        "l'aderenza da una posizione fino alla riga seguente"};
const TipoRiga orologio{"orologio",
                        Testo::servizio,
                        Sezione::servizio,
                        "orologio",
                        {"orologio", nullptr},
                        false,
                        descrizione_orologio,
                        "l'orologio alla partenza: ore, minuti e secondi (record 86)",
                        true};
const TipoRiga sabbia{"sabbia",
                      Testo::servizio,
                      Sezione::servizio,
                      "sabbia",
                      {"sabbia", nullptr},
                      false,
                      descrizione_sabbia,
                      "la sabbia del treno (record 86)"};
const TipoRiga segnale{"segnale",
                       Testo::servizio,
                       Sezione::servizio,
                       "segnale",
                       {"segnale", nullptr},
                       false,
                       descrizione_segnale,
                       "un segnale, con quattro celle di ripetizione davanti"};
const TipoRiga rallentamento{"rallentamento",
                             Testo::servizio,
                             Sezione::servizio,
                             "rallentamento",
                             {"rallentamento", nullptr},
                             false,
                             descrizione_rallentamento,
                             "un rallentamento: cartelli d'inizio, di fine, d'avviso e di preavviso"};
const TipoRiga abbattimento{"abbattimento",           Testo::servizio,           Sezione::servizio,
                            "abbattimento",           {"abbattimento", nullptr}, false,
                            descrizione_abbattimento, "un punto di abbattimento"};
const TipoRiga stazione{"stazione",
                        Testo::servizio,
                        Sezione::servizio,
                        "stazione",
                        {"stazione", nullptr},
                        false,
                        descrizione_stazione,
                        "una stazione: un record, la zona, l'orario e il punto di fermata"};
}  // namespace tipo

std::span<const model::TipoRiga* const> tipi_riga_servizio() {
  static constexpr const TipoRiga* tipi[] = {
      &tipo::massa_frenata, &tipo::vetture, &tipo::velocita,      &tipo::aderenza,     &tipo::orologio,
      &tipo::sabbia,        &tipo::segnale, &tipo::rallentamento, &tipo::abbattimento, &tipo::stazione};
  return tipi;
}

std::span<const char* const> sezioni_servizio() {
  static constexpr const char* sezioni[] = {"[generale]",      "[aderenze]", "[vel_limite]", "[stazioni]",
                                            "[rallentamenti]", "[segnali]",  "[codici]",     "[fine]"};
  return sezioni;
}

}  // namespace scenario::service
