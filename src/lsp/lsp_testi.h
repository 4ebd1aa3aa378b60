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

namespace scenario::tool::lsp {

// A place as the protocol gives it: 0-based line and UTF-16 column.
struct PosizioneLsp {
  std::int64_t riga = 0;
  std::int64_t colonna = 0;
  bool operator==(const PosizioneLsp&) const = default;
};

// A character the code page has no byte for, replaced in the converted text.
struct Sostituito {
  std::size_t offset = 0;     // where its '?' stand in the converted text
  std::size_t lunghezza = 1;  // how many (its UTF-16 code units)
  std::uint32_t carattere = 0;
};

struct TestoConvertito {
  std::string byte;  // code page 1252, one byte per UTF-16 code unit
  std::vector<Sostituito> sostituiti;
};

// UTF-8 (valid: it came through a JSON string) to code page 1252.
TestoConvertito in_cp1252(std::string_view utf8);

// Where the lines of a text start, with the protocol's line ends (LF, CR LF
// and a lone CR), over a text of one byte per column (code page 1252).
class IndiceRighe {
 public:
  explicit IndiceRighe(std::string_view testo);

  // The place of byte `offset` (clamped to the text); an offset inside a
  // line end is placed at the end of its line.
  PosizioneLsp posizione(std::size_t offset) const;
  // The byte at a place; a column past the line's end gives the line's end,
  // a line past the last gives the text's end.
  std::size_t offset(PosizioneLsp p) const;
  std::size_t righe() const { return inizi_.size(); }
  // The bytes of line `riga` without its line end.
  std::string_view riga(std::size_t riga) const;

 private:
  std::string_view testo_;
  std::vector<std::size_t> inizi_;
  std::vector<std::size_t> fini_;  // where each line's content ends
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
