// The lines of the route description text: one struct per kind of line, its
// members in the order the text gives them, and the table of line kinds the
// route compiler recognises keyword fields with.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "model/sorgente.h"
#include "model/tipo_riga.h"

namespace scenario::route {

using model::campo;

// "lunghezza percorso, L"
struct RigaLunghezza {
  std::int32_t lunghezza = 0;  // metres, at most 1,000,000; the cells run 7000 m beyond it
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_lunghezza{
    campo(&RigaLunghezza::lunghezza, "lunghezza", "m",
          "lunghezza scritta del percorso, al più 1000000; celle e piano proseguono 7000 m oltre")};

// "progressiva chilometrica uno|due|tre, primo, secondo, terzo": one
// kilometre-progressive entry, stored in record 83, 82 or 81.
struct RigaProgressiva {
  std::int32_t primo = 0;    // metres, a multiple of 50
  std::int32_t secondo = 0;  // a multiple of 50; 100 is added when terzo is 1
  std::int32_t terzo = 0;
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_progressiva{
    campo(&RigaProgressiva::primo, "primo", "m", "primo valore, multiplo di 50; ordina le tre progressive"),
    campo(&RigaProgressiva::secondo, "secondo", "", "secondo valore, multiplo di 50"),
    campo(&RigaProgressiva::terzo, "terzo", "", "terzo valore; 1 aggiunge 100 al secondo")};

// "sfondo uno|due|tre, valore"
struct RigaSfondo {
  std::int32_t valore = 0;  // stored as read in record 85
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_sfondo{
    campo(&RigaSfondo::valore, "valore", "", "valore di sfondo, conservato come letto nel record 85")};

// "ripetizione segnali 4 codici, inizio, fine"
struct RigaRipetizione {
  std::int32_t inizio = 0;  // metres, a multiple of 50
  std::int32_t fine = 0;    // metres, a multiple of 50; 0 switches the repetition off
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_ripetizione{
    campo(&RigaRipetizione::inizio, "inizio_ripetizione", "m", "inizio del tratto, multiplo di 50"),
    campo(&RigaRipetizione::fine, "fine_ripetizione", "m", "fine del tratto, multiplo di 50; 0 la spegne")};

// "pendenza, p, g"
struct RigaPendenza {
  std::int32_t posizione = 0;  // metres: the gradient holds from cell p / 50 on
  std::int32_t pendenza = 0;   // per mille, negative falling; stored + 100 in one byte
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_pendenza{
    campo(&RigaPendenza::posizione, "posizione", "m", "da dove vale la pendenza (dalla cella p / 50)"),
    campo(&RigaPendenza::pendenza, "pendenza", "‰",
          "pendenza, negativa in discesa; conservata + 100 in un byte (da -100 a 155)")};

// "curvad2, s, n": the class digit and the side are in the keyword.
struct RigaCurva {
  std::int32_t inizio = 0;     // metres: the curve bends metres s + 1 to s + n
  std::int32_t lunghezza = 0;  // metres
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_curva{
    campo(&RigaCurva::inizio, "inizio", "m", "la curva piega dal metro inizio + 1"),
    campo(&RigaCurva::lunghezza, "lunghezza", "m", "metri curvi")};

// "montagna, inizio, fine, tipo"
struct RigaMontagna {
  std::int32_t inizio = 0;  // metres: the first cell is inizio / 50
  std::int32_t fine = 0;    // metres: the last cell is fine / 50 - 1
  std::int32_t tipo = 0;    // scenery type; above 10, tipo - 10 with markers
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_montagna{
    campo(&RigaMontagna::inizio, "inizio", "m", "inizio del tratto di paesaggio (cella inizio / 50)"),
    campo(&RigaMontagna::fine, "fine", "m", "fine del tratto (ultima cella fine / 50 - 1)"),
    campo(&RigaMontagna::tipo, "tipo", "", "tipo di paesaggio; oltre 10, tipo - 10 con i segni")};

// "indicatori_vmax, posizione, vas, vbs, vcs, strisces, vad, vbd, vcd, strisced"
struct RigaIndicatore {
  std::int32_t posizione = 0;  // metres: the board's cell is posizione / 50 + 1
  std::int32_t vas = 0;        // km/h, category a, left side
  std::int32_t vbs = 0;        // km/h, category b, left side
  std::int32_t vcs = 0;        // km/h, category c, left side
  std::int32_t strisces = 0;   // stripes, left side
  std::int32_t vad = 0;        // km/h, category a, right side
  std::int32_t vbd = 0;        // km/h, category b, right side
  std::int32_t vcd = 0;        // km/h, category c, right side
  std::int32_t strisced = 0;   // stripes, right side
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_indicatore{
    campo(&RigaIndicatore::posizione, "posizione", "m", "posizione del cartello (cella posizione / 50 + 1)"),
    campo(&RigaIndicatore::vas, "vas", "km/h", "velocità della categoria a, lato sinistro"),
    campo(&RigaIndicatore::vbs, "vbs", "km/h", "velocità della categoria b, lato sinistro"),
    campo(&RigaIndicatore::vcs, "vcs", "km/h", "velocità della categoria c, lato sinistro"),
    campo(&RigaIndicatore::strisces, "strisces", "", "strisce del lato sinistro (una cifra)"),
    campo(&RigaIndicatore::vad, "vad", "km/h", "velocità della categoria a, lato destro"),
    campo(&RigaIndicatore::vbd, "vbd", "km/h", "velocità della categoria b, lato destro"),
    campo(&RigaIndicatore::vcd, "vcd", "km/h", "velocità della categoria c, lato destro"),
    campo(&RigaIndicatore::strisced, "strisced", "", "strisce del lato destro (una cifra)")};

// "cartello_indicatore, p, testo"
struct RigaCartello {
  std::int32_t posizione = 0;  // metres: the sign's cell is p / 50 + 1
  std::string testo;           // up to the next comma or the line end
  model::Sorgente sorgente;
};
inline constexpr std::tuple campi_cartello{
    campo(&RigaCartello::posizione, "posizione", "m", "posizione del cartello (cella p / 50 + 1)"),
    campo(&RigaCartello::testo, "testo", "",
          "il testo del cartello, fino alla virgola o alla fine della riga")};

// The kinds of line of the route text, in the order the compiler tests them.
namespace tipo {
extern const model::TipoRiga lunghezza_percorso;
extern const model::TipoRiga progressiva_tre;
extern const model::TipoRiga progressiva_due;
extern const model::TipoRiga progressiva_uno;
extern const model::TipoRiga sfondo_uno;
extern const model::TipoRiga sfondo_due;
extern const model::TipoRiga sfondo_tre;
extern const model::TipoRiga ripetizione_segnali;
extern const model::TipoRiga pendenza;
extern const model::TipoRiga curva;
extern const model::TipoRiga montagna;
extern const model::TipoRiga indicatori_vmax;
extern const model::TipoRiga cartello_indicatore;
}  // namespace tipo

// Every kind, general keywords first, each section in test order: the
// compiler's own dispatch tables (route/compila_linea.cc), so a kind the
// compiler handles is a kind everything else knows.
std::span<const model::TipoRiga* const> tipi_riga_linea();

// The section headers the built-in route text uses.
std::span<const char* const> sezioni_linea();

}  // namespace scenario::route
