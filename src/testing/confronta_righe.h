// First difference between two texts of lines, for test failures on whole
// files, where a byte dump of both sides would hide where they part.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "textio/cp1252.h"

namespace scenario::testing {
namespace confronta_righe_dettaglio {

// The line of `testo` that starts at `inizio`, line end included, in UTF-8
// with CR and LF spelled out so a missing or extra CR shows.
inline std::string riga_leggibile(std::string_view testo, std::size_t inizio) {
  const auto fine = testo.find('\n', inizio);
  const auto riga = textio::from_cp1252(testo.substr(inizio, fine == testo.npos ? fine : fine + 1 - inizio));
  std::string leggibile;
  for (const char c : riga) {
    if (c == '\r')
      leggibile += "\\r";
    else if (c == '\n')
      leggibile += "\\n";
    else
      leggibile += c;
  }
  return leggibile;
}

}  // namespace confronta_righe_dettaglio

// "" when the two code page 1252 texts are equal; otherwise
// "riga L, colonna C: atteso «...» ottenuto «...»" for the first byte where
// they differ, L and C counted from 1, both lines shown whole.
inline std::string prima_differenza(std::string_view atteso, std::string_view ottenuto) {
  const auto [a, o] = std::mismatch(atteso.begin(), atteso.end(), ottenuto.begin(), ottenuto.end());
  if (a == atteso.end() && o == ottenuto.end()) return "";
  const auto prefisso = atteso.substr(0, static_cast<std::size_t>(a - atteso.begin()));
  const auto ultimo_a_capo = prefisso.rfind('\n');
  const auto inizio = ultimo_a_capo == prefisso.npos ? 0 : ultimo_a_capo + 1;
  const auto riga = std::count(prefisso.begin(), prefisso.end(), '\n') + 1;
  const auto colonna = prefisso.size() - inizio + 1;
  using confronta_righe_dettaglio::riga_leggibile;
  return "riga " + std::to_string(riga) + ", colonna " + std::to_string(colonna) + ": atteso «" +
         riga_leggibile(atteso, inizio) + "» ottenuto «" + riga_leggibile(ottenuto, inizio) + "»";
}

}  // namespace scenario::testing
