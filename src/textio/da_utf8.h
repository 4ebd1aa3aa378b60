// A UTF-8 text converted to code page 1252, as the editors and authors who
// save in UTF-8 give it: one byte per UTF-16 code unit, so that a column
// counted in code units (the editor's) is the column of the converted text. A
// character the code page cannot hold, or a byte that starts no valid
// sequence, becomes one '?' per code unit and is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scenario::textio {

// A character the code page has no byte for, replaced in the converted text.
struct Sostituito {
  std::size_t offset = 0;     // where its '?' stand in the converted text
  std::size_t lunghezza = 1;  // how many (its UTF-16 code units)
  std::uint32_t carattere = 0;
  std::size_t origine = 0;  // where it stood in the UTF-8 text
  bool non_valido = false;  // a byte that starts no valid sequence
};

// The character reported for a byte that starts no valid sequence.
inline constexpr std::uint32_t carattere_non_valido = 0xFFFD;

struct TestoConvertito {
  std::string byte;  // code page 1252, one byte per UTF-16 code unit
  // The first sostituiti_massimi of them; how many more there are.
  std::vector<Sostituito> sostituiti;
  std::size_t altri_sostituiti = 0;
};
inline constexpr std::size_t sostituiti_massimi = 1000;

// The bytes of the UTF-8 character at `i` (one for a byte that starts no
// sequence), never past the end.
std::string_view sequenza_utf8(std::string_view testo, std::size_t i);

// UTF-8 to code page 1252. The text given as a string is converted where it
// is: no byte of the code page is longer than the UTF-8 of its character, so
// a large text is never held twice.
TestoConvertito in_cp1252(std::string_view utf8);
TestoConvertito in_cp1252_sul_posto(std::string&& utf8);

}  // namespace scenario::textio
