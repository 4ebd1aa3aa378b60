/*
 * Builds the constant table of cell kinds from tipi_cella.def and answers questions about a cell
 * through it. A kind's number leads to its row, and the row decides which metre the cell stands
 * for and how each valore is packed. Packing and unpacking share the same Forma, so the two
 * directions must change together. valore_campo combines these pieces to recover one value of a
 * text line from a stored cell.
 */
#include "model/tipi_cella.h"

#include "model/aritmetica.h"
#include "model/tabelle.h"

namespace scenario::model {
namespace {

#define VALORE(significato, unita, forma, alto, basso) \
  ValoreTipo { significato, unita, Forma::forma, alto, basso }
#define NON_USATO \
  ValoreTipo {}
#define CAMPO(chiave, parte, valore) \
  CampoTipo { chiave, Parte::parte, valore }
// The lists of valori and campi arrive in parentheses so that their commas do not split the
// arguments of TIPO_CELLA; placing this name before such a list strips the parentheses again.
#define SENZA_PARENTESI(...) __VA_ARGS__
// One word in `flags` sets two booleans: "tempo" turns on usa_tempo, "sovrascrive" turns on
// sovrascrive, and any other word leaves both false. The parameter order must match the columns of
// the .def, whose first two also feed the enum in the header.
#define TIPO_CELLA(identificatore, numero, nome, oggetto, titolo, corsia, metro, scritta, flags, etichetta, \
                   valori, campi)                                                                           \
  DescrizioneTipoCella{numero,                                                                              \
                       #identificatore,                                                                     \
                       nome,                                                                                \
                       oggetto,                                                                             \
                       titolo,                                                                              \
                       Corsia::corsia,                                                                      \
                       RegolaMetro::metro,                                                                  \
                       scritta,                                                                             \
                       std::string_view(#flags) == "tempo",                                                 \
                       std::string_view(#flags) == "sovrascrive",                                           \
                       Etichetta::etichetta,                                                                \
                       {SENZA_PARENTESI valori},                                                            \
                       {SENZA_PARENTESI campi}},

// Rows may list fewer than four valori or ten campi: the entries left out take their defaults,
// which mean an unused valore and a campo without a key.
constexpr DescrizioneTipoCella tabella[] = {
#include "model/tipi_cella.def"
};

#undef TIPO_CELLA
#undef SENZA_PARENTESI
#undef CAMPO
#undef NON_USATO
#undef VALORE

constexpr DescrizioneCorsia tabella_corsie[] = {
    {Corsia::stazioni, "stazioni", "stazioni", "stazione"},
    {Corsia::segnali, "segnali", "segnali", "segnale"},
    {Corsia::indicatori, "indicatori", "indicatori", "indicatore"},
    {Corsia::rallentamenti, "rallentamenti", "rallentamenti", "rallentamento"},
    {Corsia::cartelli, "cartelli", "cartelli", "cartello"},
    {Corsia::abbattimenti, "abbattimenti", "abbattimenti", "abbattimento"},
    {Corsia::paesaggio, "paesaggio", "paesaggio", "paesaggio"},
    {Corsia::altri, "altri", "altri tipi", "altro"},
};

}  // namespace

std::span<const DescrizioneTipoCella> tipi_cella() { return tabella; }
std::span<const DescrizioneCorsia> corsie() { return tabella_corsie; }

// A search by number, not an index into the table, so the numbers may have gaps. The pointer
// refers to static data and stays valid for the whole run.
const DescrizioneTipoCella* tipo_cella(std::uint8_t tipo) {
  for (const auto& t : tabella) {
    if (t.numero == tipo) return &t;
  }
  return nullptr;
}

const char* nome_tipo_cella(std::uint8_t tipo) {
  const auto* t = tipo_cella(tipo);
  return t ? t->nome : nullptr;
}

const char* oggetto_tipo_cella(std::uint8_t tipo) {
  const auto* t = tipo_cella(tipo);
  return t ? t->oggetto : nullptr;
}

std::int64_t metro_cella(std::size_t indice, std::uint8_t tipo) {
  const auto i = static_cast<std::int64_t>(indice);
  const auto* t = tipo_cella(tipo);
  // Signed arithmetic matters here: a point object in cell 0 gives -50 instead of wrapping round.
  // An object at metre 1230 sits in cell 1230 / 50 + 1 = 25 and comes back as 1200, the remainder
  // being lost.
  return t && t->metro == RegolaMetro::quoziente ? 50 * i : 50 * (i - 1);
}

std::optional<std::int64_t> posizione_scritta(std::size_t indice, std::uint8_t tipo) {
  const auto* t = tipo_cella(tipo);
  if (!t || !t->scritta) return std::nullopt;
  return metro_cella(indice, tipo);
}

std::int64_t impacchetta(Forma forma, std::int64_t alto, std::int64_t basso) {
  switch (forma) {
    case Forma::non_usato: return 0;
    case Forma::diretto: return alto;
    // `basso` must be a single digit to come back intact: 12 and 3 give 123, but 12 and 13 give
    // 133, read back as 13 and 3.
    case Forma::cifre: return alto * 10 + basso;
    // 60 and 30 give 6030 / 5 = 1206. Both speeds must be multiples of 5 to survive: 61 and 0 give
    // 1220, read back as 60 and 100. A low speed of 500 or more would carry into the high part.
    case Forma::velocita: return arrotonda(alto * 100 + basso, 5);
  }
  return 0;
}

std::int64_t impacchetta_valore(std::uint8_t tipo, int numero, std::int64_t alto, std::int64_t basso) {
  const auto* t = tipo_cella(tipo);
  // An unknown kind or a numero outside 1 to 4 yields 0, the same result as an unused valore, so
  // callers cannot tell them apart.
  if (!t || numero < 1 || numero > 4) return 0;
  return impacchetta(t->valori[static_cast<std::size_t>(numero - 1)].forma, alto, basso);
}

std::int64_t parte_alta(Forma forma, std::int64_t valore) {
  switch (forma) {
    case Forma::non_usato: return 0;
    case Forma::diretto: return valore;
    case Forma::cifre: return valore / 10;
    // The division must come first to drop the low speed: 1206 / 100 is 12, times 5 is 60.
    // Multiplying first would turn 1299 into 64 instead of 60.
    case Forma::velocita: return valore / 100 * 5;
  }
  return 0;
}

std::int64_t parte_bassa(Forma forma, std::int64_t valore) {
  switch (forma) {
    case Forma::non_usato:
    case Forma::diretto: return 0;
    case Forma::cifre: return valore % 10;
    // The remainder is the low speed in steps of 5 km/h: 1206 % 100 is 6, which gives 30.
    case Forma::velocita: return valore % 100 * 5;
  }
  return 0;
}

std::int64_t valore_campo(const CampoTipo& campo, const DescrizioneTipoCella& tipo, std::size_t indice,
                          const Cella& c) {
  // The dummy entry at 0 lets campo.valore, counted from 1, index the array directly. A number
  // outside 0 to 4 falls back to that entry and reads as 0.
  const std::int64_t v[] = {0, c.valore_1, c.valore_2, c.valore_3, c.valore_4};
  const auto n = static_cast<std::size_t>(campo.valore < 0 || campo.valore > 4 ? 0 : campo.valore);
  const Forma forma = n == 0 ? Forma::diretto : tipo.valori[n - 1].forma;
  const auto i = static_cast<std::int64_t>(indice);
  // The start positions undo the placing of the boards. For a slowdown at 5000, pre-warning 2
  // stands in cell (5000 - 1200) / 50 - 1 = 75, and 50 * (75 + 2 - 1) + 1200 gives 5000 again.
  switch (campo.parte) {
    case Parte::intero: return v[n];
    case Parte::alto: return parte_alta(forma, v[n]);
    case Parte::basso: return parte_bassa(forma, v[n]);
    // Undoes codice_coppia, which needs a right code of 0 to 2: left 2 and right 1 make 7, and 7 /
    // 3 = 2 while 7 % 3 = 1.
    case Parte::sx: return parte_bassa(forma, v[n]) / 3;
    case Parte::dx: return parte_bassa(forma, v[n]) % 3;
    case Parte::tempo: return c.tempo_segnale;
    // The warning board stands 1200 m ahead of the start.
    case Parte::inizio_da_avviso: return metro_cella(indice, tipo.numero) + 1200;
    // Pre-warning k stands k - 1 cells ahead of cell (x - 1200) / 50.
    case Parte::inizio_da_preavviso: return 50 * (i + v[n] - 1) + 1200;
    // Cell 30 gives 1550, which is 100 m beyond the 1450 that the point-object rule gives for the
    // same cell.
    case Parte::fine_stazione: return 50 * (i + 1);
  }
  return 0;
}

}  // namespace scenario::model
