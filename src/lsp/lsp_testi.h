// The texts as the editor holds them and as the compile reads them. The
// editor sends UTF-8 and counts columns in UTF-16 code units; the compile
// reads code page 1252 and counts bytes. Every character of the code page is
// one code unit, so a text converted with one byte per code unit keeps every
// column: a character the code page cannot hold becomes one '?' per code unit
// (two for a character outside the first plane) and is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/uri.h"
#include "textio/da_utf8.h"

namespace scenario::tool::lsp {

// A place as the protocol gives it: 0-based line and UTF-16 column.
struct PosizioneLsp {
  std::int64_t riga = 0;
  std::int64_t colonna = 0;
  bool operator==(const PosizioneLsp&) const = default;
};

using textio::in_cp1252;
using textio::in_cp1252_sul_posto;
using textio::sostituiti_massimi;
using textio::Sostituito;
using textio::TestoConvertito;

// Where the lines of a text stand, with the protocol's line ends (LF, CR LF
// and a lone CR), over a text of one byte per column (code page 1252). A
// mark every `passo` bytes, not every line: a text of nothing but line ends
// costs no more than any other, and a place is at most one step of counting
// away.
class IndiceRighe {
 public:
  static constexpr std::size_t passo = 4096;

  explicit IndiceRighe(std::string_view testo);

  // The place of byte `offset` (clamped to the text); an offset inside a
  // line end is placed at the end of its line.
  PosizioneLsp posizione(std::size_t offset) const;
  // The byte at a place; a column past the line's end gives the line's end,
  // a line past the last gives the text's end.
  std::size_t offset(PosizioneLsp p) const;
  std::size_t righe() const { return righe_; }
  // The bytes of line `riga` without its line end.
  std::string_view riga(std::size_t riga) const;
  // Every line in turn, with its number and its first byte: one walk over
  // the text.
  template <typename F>
  void per_ogni_riga(F&& f) const {
    std::size_t inizio = 0;
    for (std::size_t r = 0;; ++r) {
      const std::size_t fine = fine_contenuto(inizio);
      f(r, inizio, testo_.substr(inizio, fine - inizio));
      if (fine == testo_.size()) return;
      inizio = fine + (testo_[fine] == '\r' && fine + 1 < testo_.size() && testo_[fine + 1] == '\n' ? 2 : 1);
    }
  }

 private:
  struct Segno {
    std::size_t righe_prima;  // line ends wholly before the mark
    std::size_t inizio_riga;  // where the line holding the mark starts
  };
  // Where the line that starts at `inizio` ends, without its line end.
  std::size_t fine_contenuto(std::size_t inizio) const;
  // The start of line `riga` (< righe()).
  std::size_t inizio(std::size_t riga) const;

  std::string_view testo_;
  std::vector<Segno> segni_;  // one at every multiple of passo
  std::size_t righe_ = 1;
};

// The byte of a place in a UTF-8 text, counting UTF-16 code units along the
// line; clamped as IndiceRighe::offset, and never inside a character.
std::size_t offset_utf8(std::string_view testo, PosizioneLsp p);

using tool::percorso_da_uri;
using tool::uri_da_percorso;

// The folder part of a path (up to its last '/' or '\\', without it) and
// the name after it.
std::pair<std::string, std::string> dividi_percorso(const std::string& percorso);
std::string unisci_percorso(const std::string& cartella, const std::string& nome);

}  // namespace scenario::tool::lsp
