// ASCII letters compared without regard to case, as the compilers test
// keywords and the language server reads its header names. Any other byte
// (a letter of code page 1252 among them) stands for itself.
#pragma once

#include <algorithm>
#include <string_view>

namespace scenario::textio {

constexpr char minuscola(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool uguali_senza_maiuscole(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return minuscola(x) == minuscola(y); });
}

}  // namespace scenario::textio
