// The field reader the compile steps read a description text with.
//
// A text is a sequence of lines ended by CR LF (a lone LF also ends a line);
// fields are separated by commas, numbers also by blanks (space or tab).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace scenario::textio {

// Bytes inizio to fine - 1 of a text.
struct Span {
  std::size_t inizio = 0;
  std::size_t fine = 0;
  bool operator==(const Span&) const = default;
};

enum class Larghezza { byte8, intero16, intero32 };

// The smallest and largest value of a width.
std::int64_t minimo_di(Larghezza larghezza);
std::int64_t massimo_di(Larghezza larghezza);

// A field read at the end of the text, or a number that is malformed or out
// of the range of its target width.
class ErroreLettura : public std::runtime_error {
 public:
  enum class Motivo { fine_testo, non_numero, fuori_limiti };

  ErroreLettura(Motivo motivo, std::size_t posizione, Span campo, std::string trovato, Larghezza larghezza,
                bool numero);
  Motivo motivo() const { return motivo_; }
  // Where the failing read started, before its leading blanks.
  std::size_t posizione() const { return posizione_; }
  // The field at fault (empty at the end of the text).
  Span campo() const { return campo_; }
  // The field's bytes as they stand in the text.
  const std::string& trovato() const { return trovato_; }
  Larghezza larghezza() const { return larghezza_; }
  // Whether a number was being read (else a text field).
  bool numero() const { return numero_; }

 private:
  Motivo motivo_;
  std::size_t posizione_;
  Span campo_;
  std::string trovato_;
  Larghezza larghezza_;
  bool numero_;
};

// `lettore_campi`: reads one description text field by field, forward only.
class LettoreCampi {
 public:
  // The reader only views `testo`, which must outlive it.
  explicit LettoreCampi(std::string_view testo) : testo_(testo) {}

  // A text field: from the first non-blank character to the next comma or
  // line end, which is consumed.
  std::string leggi_testo();
  // A number field converted to `larghezza`; the value always fits it.
  std::int32_t leggi_numero(Larghezza larghezza);
  std::uint8_t leggi_byte() { return static_cast<std::uint8_t>(leggi_numero(Larghezza::byte8)); }
  std::int16_t leggi_16() { return static_cast<std::int16_t>(leggi_numero(Larghezza::intero16)); }
  std::int32_t leggi_32() { return leggi_numero(Larghezza::intero32); }

  bool fine_file() const { return posizione_ >= testo_.size(); }

  // Byte offset of the next read.
  std::size_t posizione() const { return posizione_; }
  // Byte offset where the last field read began (after its leading blanks).
  std::size_t inizio_campo() const { return campo_.inizio; }
  // The last field read: a text field's characters, a number's token.
  Span campo() const { return campo_; }
  // How many line ends the reads so far have consumed: the 0-based line of
  // the next read is at least this.
  std::size_t fini_riga() const { return fini_riga_; }
  // Whether the last number read was followed, after blanks, by something
  // other than a comma or a line end (the next field starts there).
  bool seguito_da_spazi() const { return seguito_da_spazi_; }

 private:
  void inizia_lettura(bool numero, Larghezza larghezza);
  void salta_spazi();
  bool a_fine_riga() const;
  void consuma_fine_riga();

  std::string_view testo_;
  std::size_t posizione_ = 0;
  Span campo_;
  std::size_t fini_riga_ = 0;
  bool seguito_da_spazi_ = false;
};

}  // namespace scenario::textio
