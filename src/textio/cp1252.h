// Windows code page 1252, the character set of every text file the system
// writes or reads and of every text stored in a compiled file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scenario::textio {

// UTF-8 text to code page 1252 bytes; nullopt when the text is not valid
// UTF-8 or holds a character the code page has no byte for.
std::optional<std::string> try_to_cp1252(std::string_view utf8);
// As try_to_cp1252, for built-in texts: a character the code page cannot hold
// is a programming error and throws std::invalid_argument.
std::string to_cp1252(std::string_view utf8);
// Code page 1252 bytes to UTF-8. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same number, so every byte string converts and converts back.
std::string from_cp1252(std::string_view bytes);

// Whether code page 1252 bytes look like a UTF-8 text taken as code page
// 1252 ("CittÃ " for "Città"): valid UTF-8 that holds at least one
// character of two or more bytes.
bool sembra_utf8(std::string_view bytes);

// Lower case of one code page 1252 character: A to Z and the accented
// capitals become their small letters; everything else stays.
unsigned char lower_cp1252(unsigned char c);

}  // namespace scenario::textio
