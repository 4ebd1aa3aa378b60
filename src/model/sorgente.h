// Where a line of a description text stands: the text, its keyword field and
// each of its value fields, for diagnostics. The compile fills it as it reads
// and never looks at it.
#pragma once

#include <array>
#include <cstddef>

#include "textio/lettore_campi.h"

namespace scenario::model {

// Which description text a line belongs to.
enum class Testo { nessuno, linea, servizio };

inline constexpr std::size_t campi_massimi = 17;  // a station line

struct Sorgente {
  Testo testo = Testo::nessuno;
  textio::Span chiave;                              // the keyword field
  std::size_t riga = 0;                             // 0-based line of the keyword
  std::array<textio::Span, campi_massimi> campi{};  // each value field, in text order
  std::size_t letti = 0;                            // how many value fields were read
};

}  // namespace scenario::model
