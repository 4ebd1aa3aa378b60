// Test support: where two UTF-8 texts (a help, a manual page, a script)
// first part, so a failure on a whole text names the line rather than
// dumping both.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace scenario::testing {

// "" when the texts are equal; otherwise "riga L: atteso «...» ottenuto «...»"
// with both lines whole ("(fine del testo)" past the end of either).
inline std::string prima_riga_diversa(std::string_view atteso, std::string_view ottenuto) {
  const auto [a, o] = std::mismatch(atteso.begin(), atteso.end(), ottenuto.begin(), ottenuto.end());
  if (a == atteso.end() && o == ottenuto.end()) return "";
  const auto prefisso = atteso.substr(0, static_cast<std::size_t>(a - atteso.begin()));
  const auto inizio = prefisso.rfind('\n') == std::string_view::npos ? 0 : prefisso.rfind('\n') + 1;
  const auto riga = [inizio](std::string_view testo) -> std::string {
    if (inizio >= testo.size()) return "(fine del testo)";
    return std::string(testo.substr(inizio, testo.find('\n', inizio) - inizio));
  };
  return "riga " + std::to_string(std::count(prefisso.begin(), prefisso.end(), '\n') + 1) + ": atteso «" +
         riga(atteso) + "» ottenuto «" + riga(ottenuto) + "»";
}

}  // namespace scenario::testing
