// The lines of the service description text: one struct per kind of line, its
// members in the order the text gives them, and the table of line kinds the
// service compiler recognises keyword fields with.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "model/sorgente.h"
#include "model/tabelle.h"
#include "model/tipo_riga.h"

namespace scenario::service {

using model::campo;

// "percentuale massa frenata, P", "numero vetture, N": one value each.
struct RigaTreno {
  std::int32_t valore = 0;
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_massa_frenata{
    campo(&RigaTreno::valore, "percentuale_massa_frenata", "%", "percentuale di massa frenata del treno")};
inline constexpr std::tuple campi_vetture{
    campo(&RigaTreno::valore, "numero_vetture", "", "numero delle vetture del treno")};

// "sabbia, S"
struct RigaSabbia {
  std::int16_t sabbia = 0;
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_sabbia{
    campo(&RigaSabbia::sabbia, "sabbia_treno", "", "valore della sabbia del treno")};

// "orologio, H M S": the three values separated by blanks.
struct RigaOrologio {
  std::int16_t ore = 0;
  std::int16_t minuti = 0;
  std::int16_t secondi = 0;
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_orologio{
    campo(&RigaOrologio::ore, "orologio_ore", "h", "ore dell'orologio alla partenza"),
    campo(&RigaOrologio::minuti, "orologio_minuti", "min", "minuti dell'orologio alla partenza"),
    campo(&RigaOrologio::secondi, "orologio_secondi", "s", "secondi dell'orologio alla partenza")};

// "velocita, P, V" and "aderenza, P, A": a profile value from P on.
struct RigaProfilo {
  std::int32_t posizione = 0;  // metres: the value holds from cell P / 50 on
  std::int32_t valore = 0;     // km/h (stored / 5) or the adhesion value (stored in a byte)
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_velocita{
    campo(&RigaProfilo::posizione, "posizione", "m", "da dove vale il limite (dalla cella P / 50)"),
    campo(&RigaProfilo::valore, "velocita", "km/h",
          "limite di velocità; conservato / 5 in un byte (al più 1277)")};
inline constexpr std::tuple campi_aderenza{
    campo(&RigaProfilo::posizione, "posizione", "m", "da dove vale l'aderenza (dalla cella P / 50)"),
    campo(&RigaProfilo::valore, "aderenza", "",
          "coefficiente di aderenza, conservato in un byte (da 0 a 255)")};

// "segnale, posizione, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo"
struct RigaSegnale {
  std::int32_t posizione = 0;  // metres: the signal's cell is posizione / 50 + 1
  std::int32_t sx = 0;         // code of the left-hand group, 0 to 2
  std::int32_t s1 = 0;         // digits of the left-hand group, 0 to 9
  std::int32_t s2 = 0;
  std::int32_t s3 = 0;
  std::int32_t rapp = 0;  // digit stored with the pair code, 0 to 9
  std::int32_t dx = 0;    // code of the right-hand group, 0 to 2
  std::int32_t d1 = 0;    // digits of the right-hand group, 0 to 9
  std::int32_t d2 = 0;
  std::int32_t d3 = 0;
  std::int32_t tempo = 0;  // stored only when sx is 2; 1 to 100 count as 101
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_segnale{
    campo(&RigaSegnale::posizione, "posizione", "m", "posizione del segnale (cella posizione / 50 + 1)"),
    campo(&RigaSegnale::sx, "sx", "", "codice del gruppo sinistro, da 0 a 2"),
    campo(&RigaSegnale::s1, "s1", "", "prima cifra del gruppo sinistro"),
    campo(&RigaSegnale::s2, "s2", "", "seconda cifra del gruppo sinistro"),
    campo(&RigaSegnale::s3, "s3", "", "terza cifra del gruppo sinistro"),
    campo(&RigaSegnale::rapp, "rapp", "", "cifra conservata con il codice della coppia"),
    campo(&RigaSegnale::dx, "dx", "", "codice del gruppo destro, da 0 a 2"),
    campo(&RigaSegnale::d1, "d1", "", "prima cifra del gruppo destro"),
    campo(&RigaSegnale::d2, "d2", "", "seconda cifra del gruppo destro"),
    campo(&RigaSegnale::d3, "d3", "", "terza cifra del gruppo destro"),
    campo(&RigaSegnale::tempo, "tempo", "", "tempo del segnale, solo con sx 2: 0 o da 101 a 255")};

// "rallentamento, x, v, l, f_tt, f_ta, d_v"
struct RigaRallentamento {
  std::int32_t x = 0;     // metres: the start board
  std::int32_t v = 0;     // km/h through the slowdown
  std::int32_t l = 0;     // metres: the end board stands at x + l
  std::int32_t f_tt = 0;  // stored with the start and end boards
  std::int32_t f_ta = 0;  // not 0: four pre-warning cells ahead of the warning board
  std::int32_t d_v = 0;   // not 0: stored with the boards
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_rallentamento{
    campo(&RigaRallentamento::x, "x", "m", "inizio del rallentamento: il cartello d'inizio"),
    campo(&RigaRallentamento::v, "v", "km/h", "velocità ammessa nel rallentamento"),
    campo(&RigaRallentamento::l, "l", "m", "lunghezza: il cartello di fine sta a x + l"),
    campo(&RigaRallentamento::f_tt, "f_tt", "", "valore conservato con i cartelli d'inizio e di fine"),
    campo(&RigaRallentamento::f_ta, "f_ta", "", "non 0: quattro celle di preavviso davanti all'avviso"),
    campo(&RigaRallentamento::d_v, "d_v", "", "non 0: valore conservato con i cartelli")};

// "abbattimento, P, C"
struct RigaAbbattimento {
  std::int32_t posizione = 0;  // metres: the point's cell is P / 50
  std::int32_t valore = 0;     // above 0 stored with the point; else a point without value
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_abbattimento{
    campo(&RigaAbbattimento::posizione, "posizione", "m",
          "posizione del punto di abbattimento (cella P / 50)"),
    campo(&RigaAbbattimento::valore, "valore", "",
          "oltre 0 il valore del punto; altrimenti un punto senza valore")};

// "stazione" and its seventeen values.
struct RigaStazione {
  std::int32_t posizione = 0;  // metres, a multiple of 50
  std::uint8_t tipo = 0;       // kind of station
  std::int32_t lunghezza = 0;  // metres, a multiple of 100: sets the zone
  std::uint8_t opzione_a = 0;
  std::uint8_t opzione_b = 0;  // cleared under 600 m and for the first station
  std::uint8_t opzione_c = 0;  // not 0: the zone ends 50 m further
  std::int16_t terna_a1 = 0;
  std::int16_t terna_a2 = 0;
  std::uint8_t terna_a3 = 0;
  std::int16_t terna_b1 = 0;
  std::int16_t terna_b2 = 0;
  std::int16_t terna_b3 = 0;
  std::uint8_t sosta = 0;  // seconds
  std::int32_t ore = 0;    // the timetable time, stored as seconds after midnight
  std::int32_t minuti = 0;
  std::int32_t secondi = 0;
  std::string nome;  // to the end of the line
  model::Sorgente sorgente;
};
// The fields that go as read into the station's record name their member
// there; the length and the time are working values.
using model::campo_in;
using Record = model::RecordStazione;
inline constexpr std::tuple campi_stazione{
    campo_in(&RigaStazione::posizione, &Record::posizione_stazione, "posizione_stazione", "m",
             "posizione della stazione, multiplo di 50"),
    campo_in(&RigaStazione::tipo, &Record::tipo_stazione, "tipo_stazione", "",
             "tipo di stazione (5-6, 7-8 e da 25 in su sono trattati a parte)"),
    campo(&RigaStazione::lunghezza, "lunghezza_stazione", "m", "lunghezza della zona, multiplo di 100"),
    campo_in(&RigaStazione::opzione_a, &Record::opzione_a, "opzione_a", "", "conservata come letta"),
    campo_in(&RigaStazione::opzione_b, &Record::opzione_b, "opzione_b", "",
             "azzerata sotto i 600 m e per la prima stazione"),
    campo_in(&RigaStazione::opzione_c, &Record::opzione_c, "opzione_c", "",
             "non 0: la zona finisce 50 m più avanti"),
    campo_in(&RigaStazione::terna_a1, &Record::terna_a1, "terna_a1", "", "conservata come letta"),
    campo_in(&RigaStazione::terna_a2, &Record::terna_a2, "terna_a2", "", "conservata come letta"),
    campo_in(&RigaStazione::terna_a3, &Record::terna_a3, "terna_a3", "", "conservata come letta"),
    campo_in(&RigaStazione::terna_b1, &Record::terna_b1, "terna_b1", "", "conservata come letta"),
    campo_in(&RigaStazione::terna_b2, &Record::terna_b2, "terna_b2", "", "conservata come letta"),
    campo_in(&RigaStazione::terna_b3, &Record::terna_b3, "terna_b3", "", "conservata come letta"),
    campo_in(&RigaStazione::sosta, &Record::sosta, "sosta", "s", "tempo di sosta"),
    campo(&RigaStazione::ore, "ore", "h", "ora dell'orario"),
    campo(&RigaStazione::minuti, "minuti", "min", "minuti dell'orario"),
    campo(&RigaStazione::secondi, "secondi", "s", "secondi dell'orario"),
    campo_in(&RigaStazione::nome, &Record::nome_stazione, "nome_stazione", "",
             "nome della stazione, fino alla fine della riga")};

// The kinds of line of the service text, in the order the compiler tests them.
namespace tipo {
extern const model::TipoRiga massa_frenata;
extern const model::TipoRiga vetture;
extern const model::TipoRiga velocita;
extern const model::TipoRiga aderenza;
extern const model::TipoRiga orologio;
extern const model::TipoRiga sabbia;
extern const model::TipoRiga segnale;
extern const model::TipoRiga rallentamento;
extern const model::TipoRiga abbattimento;
extern const model::TipoRiga stazione;
}  // namespace tipo

// Every kind, in test order: the compiler's own dispatch table
// (service/compila_servizio.cc), so a kind the compiler handles is a kind
// everything else knows.
std::span<const model::TipoRiga* const> tipi_riga_servizio();

// The section headers the built-in service text uses.
std::span<const char* const> sezioni_servizio();

}  // namespace scenario::service
