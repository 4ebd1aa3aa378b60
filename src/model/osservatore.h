// The seam through which diagnostics watch a compile. The compile tells an
// observer every field it reads and what it took it as, every cell and record
// member it writes and which line wrote it, every case it handles silently
// (a warning) and every refusal, each with its place in the texts. An
// observer only listens: nothing it does reaches the tables. The generator
// compiles without one, and then none of this is computed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/sorgente.h"
#include "model/tipo_riga.h"
#include "textio/lettore_campi.h"

namespace scenario::model {

// The warnings, by name: CodiceAvviso::campo_ignorato ...
enum class CodiceAvviso {
#define AVVISO(nome, nome_stabile, descrizione) nome,
#include "model/avvisi.def"
#undef AVVISO
};

struct DescrizioneAvviso {
  CodiceAvviso codice;
  const char* nome;  // "campo-ignorato"
  const char* descrizione;
};
std::span<const DescrizioneAvviso> descrizioni_avvisi();
const DescrizioneAvviso& descrizione(CodiceAvviso codice);
// The warning with this stable name, or nullptr.
const DescrizioneAvviso* cerca_avviso(std::string_view nome);

// A place in one of the texts: a keyword or a value field.
struct Punto {
  Testo testo = Testo::nessuno;
  textio::Span campo;
  bool operator==(const Punto&) const = default;
};

// A related place shown as a note under a warning or a refusal.
struct Nota {
  Punto punto;
  std::string messaggio;
};

struct Avviso {
  CodiceAvviso codice;
  Punto punto;  // where the caret goes
  std::string messaggio;
  std::vector<Nota> note;
};

// What a keyword field was taken as.
enum class Presa {
  riga,       // the keyword of a line kind
  sezione,    // a section header
  commento,   // a comment field, passed over
  ignorato,   // a field that passes no test
  non_letto,  // never tested: before "[generale]", or the text's last field
};

// Bits of the members of a cell, in file order, for the cell events.
namespace membro {
inline constexpr std::uint16_t tipo_cella = 1 << 0;
inline constexpr std::uint16_t valore_1 = 1 << 1;
inline constexpr std::uint16_t valore_2 = 1 << 2;
inline constexpr std::uint16_t valore_3 = 1 << 3;
inline constexpr std::uint16_t valore_4 = 1 << 4;
inline constexpr std::uint16_t tempo_segnale = 1 << 5;
inline constexpr std::uint16_t ripetizione = 1 << 6;
inline constexpr std::uint16_t tipo_montagna = 1 << 7;
inline constexpr std::uint16_t limite_velocita = 1 << 8;
inline constexpr std::uint16_t valore_pendenza = 1 << 9;
inline constexpr std::uint16_t coeff_aderenza = 1 << 10;
inline constexpr int numero = 11;
}  // namespace membro

// A refusal as the compile meets it. The compile's own error state is still
// codice_errore and posizione_errore; this says where and why.
struct Rifiuto {
  std::int32_t codice = 0;
  std::optional<std::int32_t> posizione;  // when this refusal set posizione_errore
  const Sorgente* riga = nullptr;         // the line being read, when there is one
  Punto punto;                            // the field at fault
  std::string dettaglio;                  // what was wrong, in words
  std::vector<Nota> note;
  std::int64_t cella = -1;  // the cell at stake: taken, or of the spacing pass
  int record = -1;          // the record at stake: the station before
  bool propagato = false;   // an earlier code stopped this line
};

class Osservatore {
 public:
  virtual ~Osservatore() = default;

  // A keyword field read, and what it was taken as (`tipo` for Presa::riga;
  // a field may be the keyword of several kinds, one call each).
  virtual void campo_chiave(Testo /*testo*/, textio::Span /*campo*/, std::string_view /*contenuto*/,
                            Presa /*presa*/, const TipoRiga* /*tipo*/) {}
  // A value field of a line of kind `tipo`: its index in the kind's fields,
  // its place, and the value read (texts in `testo`).
  virtual void valore(const TipoRiga& /*tipo*/, std::size_t /*indice*/, const Sorgente& /*riga*/,
                      std::int64_t /*numero*/, std::string_view /*testo*/) {}
  // Cells da to a written by the line `riga` (nullptr: by the spacing pass
  // or the stamps), the members as bits of `membro`.
  virtual void celle(std::int64_t /*da*/, std::int64_t /*a*/, std::uint16_t /*membri*/,
                     const Sorgente* /*riga*/) {}
  // A member of a station record written by `riga` (nullptr: by the stamps
  // and codes, or the reset).
  virtual void record(int /*numero*/, const char* /*membro*/, const Sorgente* /*riga*/) {}
  virtual void avviso(const Avviso& /*avviso*/) {}
  // False once the observer takes no more warnings: the compile then stops
  // looking for them.
  virtual bool ascolta_avvisi() const { return true; }
  virtual void rifiuto(const Rifiuto& /*rifiuto*/) {}
};

// The distance in edits (insertions, deletions, changes, swaps of two
// neighbours) between two words, ASCII letters compared without case; stops
// counting above `limite`.
int distanza(std::string_view a, std::string_view b, int limite);

}  // namespace scenario::model
