// Compile refusals told the way a compiler tells them: the author's file,
// line and column, the code and its meaning, then the source line with a
// caret under the field that caused it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/dati_scenario.h"

namespace scenario::tool {

// A place in a text, both 1-based; lines are counted by LF.
struct Posizione {
  std::size_t riga = 1;
  std::size_t colonna = 1;
};

// The line and column of byte `offset` of `testo` (an offset past the end is
// placed after the last byte).
Posizione posizione_di(std::string_view testo, std::size_t offset);

// The line that holds byte `offset`, without its line end.
std::string_view riga_di(std::string_view testo, std::size_t offset);

// One of the two texts as the author gave it: the path exactly as written on
// the command line and the bytes, or nullopt when the path did not exist.
struct TestoAutore {
  std::string percorso;
  std::optional<std::string> contenuto;
};

// The refusal in `dati` as a diagnostic: its first line, then for a refusal
// tied to a source line that line and a caret line. Every line ends in '\n'.
std::string diagnostica(const model::DatiScenario& dati, const TestoAutore& linea,
                        const TestoAutore& servizio);

}  // namespace scenario::tool
