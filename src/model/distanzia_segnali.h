// The consistency pass over the cells: abbattimento points around every
// slowdown, placed after both texts are compiled.
#pragma once

#include <cstdint>

#include "model/dati_scenario.h"

namespace scenario::model {

// y when x is greater than y, otherwise x (so x on a tie).
constexpr std::int16_t minimo(std::int16_t x, std::int16_t y) { return x > y ? y : x; }

// Adds the points with value 180; records refusals 11, 12 and 13 and goes on.
// Does nothing when the cells were never sized.
void distanzia_segnali(DatiScenario& dati);

}  // namespace scenario::model
