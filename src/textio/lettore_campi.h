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

// A field read at the end of the text, or a number that is malformed or out
// of the range of its target width.
class ErroreLettura : public std::runtime_error {
 public:
  ErroreLettura(std::string motivo, std::size_t posizione)
      : std::runtime_error(std::move(motivo)), posizione_(posizione) {}
  // Byte offset in the text where the failing read started.
  std::size_t posizione() const { return posizione_; }

 private:
  std::size_t posizione_;
};

enum class Larghezza { byte8, intero16, intero32 };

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
  std::size_t inizio_campo() const { return inizio_campo_; }

 private:
  void inizia_lettura();
  void salta_spazi();
  bool a_fine_riga() const;
  void consuma_fine_riga();

  std::string_view testo_;
  std::size_t posizione_ = 0;
  std::size_t inizio_campo_ = 0;
};

}  // namespace scenario::textio
