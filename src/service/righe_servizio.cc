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
    .nome = "percentuale massa frenata",
    .testo = Testo::servizio,
    .sezione = Sezione::servizio,
    .scritta = "percentuale massa frenata",
    .pezzi = {"frenata", "massa"},
    .maiuscole = false,
    .campi = descrizione_massa_frenata,
    .descrizione = "la percentuale di massa frenata del treno (record 84)",
    .spiegazione =
        "La percentuale di massa frenata del treno, conservata come letta nel record 84 "
        "(inizio_stazione).",
    .simbolo = model::Simbolo::proprieta};
const TipoRiga vetture{.nome = "numero vetture",
                       .testo = Testo::servizio,
                       .sezione = Sezione::servizio,
                       .scritta = "numero vetture",
                       .pezzi = {"vetture", nullptr},
                       .maiuscole = false,
                       .campi = descrizione_vetture,
                       .descrizione = "il numero delle vetture (record 84)",
                       .spiegazione =
                           "Il numero delle vetture del treno, conservato come letto nel record 84 "
                           "(posizione_stazione).",
                       .simbolo = model::Simbolo::proprieta};
const TipoRiga velocita{
    .nome = "velocita",
    .testo = Testo::servizio,
    .sezione = Sezione::servizio,
    .scritta = "velocita",
    .pezzi = {"velocit", nullptr},
    .maiuscole = false,
    .campi = descrizione_velocita,
    .descrizione = "il limite di velocità da una posizione fino alla riga seguente",
    .spiegazione =
        "Il limite di velocità in km/h dalla cella posizione / 50 fino alla riga seguente: ogni riga dà "
        "alle celle prima della sua il limite in vigore, e l'ultima vale fino alla cella N - 3. Conservato "
        "in limite_velocita di ogni cella come velocità / 5, arrotondata (un byte: al più 1277 km/h). Le "
        "righe vanno in ordine crescente di posizione, la prima a 0 m.",
    .simbolo = model::Simbolo::numero};
const TipoRiga aderenza{
    .nome = "aderenza",
    .testo = Testo::servizio,
    .sezione = Sezione::servizio,
    .scritta = "aderenza",
    .pezzi = {"aderenza", nullptr},
    .maiuscole = false,
    .campi = descrizione_aderenza,
    .descrizione = "l'aderenza da una posizione fino alla riga seguente",
    .spiegazione =
        "Il coefficiente di aderenza dalla cella posizione / 50 fino alla riga seguente, come il limite di "
        "velocità: conservato in coeff_aderenza di ogni cella (un byte, da 0 a 255), l'ultimo fino alla "
        "cella N - 3. Le righe vanno in ordine crescente di posizione, la prima a 0 m.",
    .simbolo = model::Simbolo::numero};
const TipoRiga orologio{
    .nome = "orologio",
    .testo = Testo::servizio,
    .sezione = Sezione::servizio,
    .scritta = "orologio",
    .pezzi = {"orologio", nullptr},
    .maiuscole = false,
    .campi = descrizione_orologio,
    .descrizione = "l'orologio alla partenza: ore, minuti e secondi (record 86)",
    .separati_da_spazi = true,
    .spiegazione =
        "L'ora dell'orologio alla partenza: ore, minuti e secondi, separati da spazi o da "
        "virgole, nel record 86 (terna_b1, terna_b2, terna_b3).",
    .simbolo = model::Simbolo::proprieta};
const TipoRiga sabbia{.nome = "sabbia",
                      .testo = Testo::servizio,
                      .sezione = Sezione::servizio,
                      .scritta = "sabbia",
                      .pezzi = {"sabbia", nullptr},
                      .maiuscole = false,
                      .campi = descrizione_sabbia,
                      .descrizione = "la sabbia del treno (record 86)",
                      .spiegazione =
                          "Il valore della sabbia del treno, 16 bit, conservato come letto nel "
                          "record 86 (terna_a1).",
                      .simbolo = model::Simbolo::proprieta};
const TipoRiga segnale{
    .nome = "segnale",
    .testo = Testo::servizio,
    .sezione = Sezione::servizio,
    .scritta = "segnale",
    .pezzi = {"segnale", nullptr},
    .maiuscole = false,
    .campi = descrizione_segnale,
    .descrizione = "un segnale, con quattro celle di ripetizione davanti",
    .spiegazione =
        "Un segnale nella cella posizione / 50 + 1 (tipo_cella 1): valore_1, valore_2, valore_3 = s1, s2, "
        "s3 × 10 + d1, d2, d3; valore_4 = rapp × 10 + codice_coppia, con codice_coppia = 3 × sx + dx; "
        "tempo_segnale = tempo quando sx è 2 (da 1 a 100 conta 101), altrimenti 0. Le celle 2, 4, 6 e 8 "
        "prima del segnale ricevono ripetizione = codice_coppia × 10 + 1, 2, 3, 4. La cella deve essere "
        "libera (codice 16).",
    .simbolo = model::Simbolo::evento};
const TipoRiga rallentamento{
    .nome = "rallentamento",
    .testo = Testo::servizio,
    .sezione = Sezione::servizio,
    .scritta = "rallentamento",
    .pezzi = {"rallentamento", nullptr},
    .maiuscole = false,
    .campi = descrizione_rallentamento,
    .descrizione = "un rallentamento: cartelli d'inizio, di fine, d'avviso e di preavviso",
    .spiegazione =
        "Un rallentamento: il cartello d'inizio nella cella x / 50 + 1 (tipo_cella 3), quello di fine nella "
        "cella (x + l) / 50 + 1 (tipo 2) e, quando x supera 1500 m, l'avviso 1200 m prima dell'inizio (tipo "
        "4) e, se f_ta non è 0, quattro celle di preavviso appena prima dell'avviso (tipo 5, valore_1 da 1 "
        "a 4). I cartelli portano v in valore_1, f_tt in valore_3 (inizio e fine) e d_v in valore_2 quando "
        "non è 0. Le celle devono essere libere (codici 17-20). Dopo la compilazione il passo di "
        "distanziamento mette punti di abbattimento davanti e dentro il rallentamento.",
    .simbolo = model::Simbolo::evento};
const TipoRiga abbattimento{
    .nome = "abbattimento",
    .testo = Testo::servizio,
    .sezione = Sezione::servizio,
    .scritta = "abbattimento",
    .pezzi = {"abbattimento", nullptr},
    .maiuscole = false,
    .campi = descrizione_abbattimento,
    .descrizione = "un punto di abbattimento",
    .spiegazione =
        "Un punto di abbattimento nella cella posizione / 50, senza il + 1 degli altri oggetti: tipo_cella "
        "12 con il valore in valore_1 quando è oltre 0, altrimenti tipo_cella 13 senza valore. La cella "
        "deve essere libera (codice 7).",
    .simbolo = model::Simbolo::evento};
const TipoRiga stazione{
    .nome = "stazione",
    .testo = Testo::servizio,
    .sezione = Sezione::servizio,
    .scritta = "stazione",
    .pezzi = {"stazione", nullptr},
    .maiuscole = false,
    .campi = descrizione_stazione,
    .descrizione = "una stazione: un record, la zona, l'orario e il punto di fermata",
    .spiegazione =
        "Una stazione: un record della tabella delle stazioni dal numero 1 in su, nell'ordine del testo, "
        "con la zona (inizio_stazione, fine_stazione) dalla posizione, dalla lunghezza e dal tipo, l'orario "
        "in secondi dopo la mezzanotte e, per i tipi sotto 25, il punto di fermata nella cella "
        "fine_stazione / 50 - 1 (tipo_cella 10, valore_1 = il record) con ripetizione 81, 82, 83, 84 nelle "
        "quattro celle prima (non per i tipi 5 e 6). Posizione multipla di 50 (codice 8), lunghezza "
        "multipla di 100 (codice 9), almeno 350 m fra una zona e la seguente (codice 22).",
    .simbolo = model::Simbolo::classe};
}  // namespace tipo

std::span<const char* const> sezioni_servizio() {
  static constexpr const char* sezioni[] = {"[generale]",      "[aderenze]", "[vel_limite]", "[stazioni]",
                                            "[rallentamenti]", "[segnali]",  "[codici]",     "[fine]"};
  return sezioni;
}

}  // namespace scenario::service
