// A field without the blanks and tabs around it, as the compilers and the
// diagnostics compare what an author wrote.
#pragma once

#include <string_view>

namespace scenario::textio {

inline std::string_view senza_spazi(std::string_view campo) {
  const auto primo = campo.find_first_not_of(" \t");
  if (primo == std::string_view::npos) return {};
  return campo.substr(primo, campo.find_last_not_of(" \t") - primo + 1);
}

}  // namespace scenario::textio
