// The kinds of object a cell can hold, from the one table tipi_cella.def:
// per kind its number and names, the metre it stands for, and for each of
// valore_1 to valore_4 what it means and how the compile packs the line's
// values into it (and how they come back out).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace scenario::model {

struct Cella;

// Kinds of object a cell can hold (the values of `tipo_cella`).
enum TipoCella : std::uint8_t {
#define TIPO_CELLA(identificatore, numero, ...) identificatore = numero,
#include "model/tipi_cella.def"
#undef TIPO_CELLA
};

// The lanes of the page and the tracks of the picture, in their order.
enum class Corsia : std::uint8_t {
  stazioni,
  segnali,
  indicatori,
  rallentamenti,
  cartelli,
  abbattimenti,
  paesaggio,
  altri
};
struct DescrizioneCorsia {
  Corsia corsia;
  const char* id;      // "segnali"
  const char* titolo;  // as the page heads it
  const char* classe;  // the picture's class of its objects ("segnale")
};
std::span<const DescrizioneCorsia> corsie();

// The metre a cell's object stands for.
enum class RegolaMetro : std::uint8_t {
  oggetto,    // a point object: cell p / 50 + 1, so the cell's quotient less one
  quoziente,  // counted from p / 50: the cell's own quotient
};

// How a value of the line goes into valore_N.
enum class Forma : std::uint8_t {
  non_usato,  // the kind leaves it 0
  diretto,    // the value as it is
  cifre,      // alto × 10 + basso
  velocita,   // (alto × 100 + basso) / 5 rounded: two speeds in km/h
};

struct ValoreTipo {
  const char* significato = nullptr;  // one line, Italian; nullptr when unused
  const char* unita = "";
  Forma forma = Forma::non_usato;
  const char* alto = nullptr;   // the key of the line's value (of the high part when packed)
  const char* basso = nullptr;  // the key of the low part
};

// Which part of a cell gives one value of its line back.
enum class Parte : std::uint8_t {
  intero,               // valore_N as it is
  alto,                 // the high part of valore_N by its forma
  basso,                // the low part
  sx,                   // the left group code: the pair code (basso of valore_4) / 3
  dx,                   // the right one: the pair code % 3
  tempo,                // tempo_segnale
  inizio_da_avviso,     // the start of the slowdown a warning board stands 1200 m ahead of
  inizio_da_preavviso,  // the same for pre-warning cell number valore_1
  fine_stazione,        // the end of the zone whose stopping point this is
};

struct CampoTipo {
  const char* chiave = nullptr;
  Parte parte = Parte::intero;
  int valore = 0;  // 1 to 4, for the parts of a valore
};

enum class Etichetta : std::uint8_t { nessuna, metro, velocita, velocita_indicatore, valore, nullo, testo };

struct DescrizioneTipoCella {
  std::uint8_t numero;
  const char* identificatore;  // "cella_segnale"
  const char* nome;            // as the readers name it: the identifier, "nessuno" for 0
  const char* oggetto;         // "un segnale"
  const char* titolo;          // "Segnale"
  Corsia corsia;
  RegolaMetro metro;
  bool scritta;      // a line writes this metre itself
  bool usa_tempo;    // tempo_segnale belongs to the object
  bool sovrascrive;  // the object overwrote the cell and keeps what it did not write
  Etichetta etichetta;
  std::array<ValoreTipo, 4> valori;
  std::array<CampoTipo, 10> campi;  // up to the first without a key
};

// Every kind, in number order.
std::span<const DescrizioneTipoCella> tipi_cella();
// The kind of number `tipo`, or nullptr for a number no kind has.
const DescrizioneTipoCella* tipo_cella(std::uint8_t tipo);

// The name of a cell kind, or nullptr for a number no kind has.
const char* nome_tipo_cella(std::uint8_t tipo);
// What a cell of a kind holds, in words ("un segnale"), or nullptr.
const char* oggetto_tipo_cella(std::uint8_t tipo);

// The metre the object in cell `indice` of kind `tipo` stands for (a
// number no kind has counts as a point object).
std::int64_t metro_cella(std::size_t indice, std::uint8_t tipo);
// The position a text line writes for the object of a cell, when one does.
std::optional<std::int64_t> posizione_scritta(std::size_t indice, std::uint8_t tipo);

// The packing of valore_N from the line's values `alto` and `basso` (basso
// unused by diretto); the caller stores it as 16 bits.
std::int64_t impacchetta(Forma forma, std::int64_t alto, std::int64_t basso = 0);
// valore_N (numero 1 to 4) of a cell of kind `tipo` packed as the table says.
std::int64_t impacchetta_valore(std::uint8_t tipo, int numero, std::int64_t alto, std::int64_t basso = 0);
// The values of the line back from a packed valore: the high and low part.
std::int64_t parte_alta(Forma forma, std::int64_t valore);
std::int64_t parte_bassa(Forma forma, std::int64_t valore);
// The pair code of a signal, and its two group codes back from it.
constexpr std::int64_t codice_coppia(std::int64_t sx, std::int64_t dx) { return 3 * sx + dx; }

// The value `campo` of the object in cell `indice`.
std::int64_t valore_campo(const CampoTipo& campo, const DescrizioneTipoCella& tipo, std::size_t indice,
                          const Cella& cella);

}  // namespace scenario::model
