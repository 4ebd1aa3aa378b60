// What each member of a cell and of a station record means to an author:
// its unit and a line of description, and for the four values of a cell what
// they hold in a cell of each kind. The viewer's hover shows these.
#pragma once

#include <cstdint>
#include <span>

namespace scenario::model {

struct DescrizioneMembro {
  const char* nome;  // as membri_cella / membri_record name it
  const char* unita;
  const char* descrizione;  // one line, Italian
};

// Every member of a cell, in file order.
std::span<const DescrizioneMembro> descrizioni_membri_cella();
// Every member of a station record as a station line fills it, in file order.
std::span<const DescrizioneMembro> descrizioni_membri_record();

// What `valore_1` to `valore_4` (numero 1 to 4) hold in a cell of kind
// `tipo`, or nullptr when the kind leaves the value unused.
const char* significato_valore(std::uint8_t tipo, int numero);

}  // namespace scenario::model
