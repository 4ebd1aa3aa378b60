// Signal placement: the signal's own cell and four repeat cells ahead of it.
#pragma once

#include <cstdint>

#include "model/dati_scenario.h"

namespace scenario::service {

// Places a signal in cell posizione / 50 + 1 and repeat codes in the cells
// 2, 4, 6 and 8 ahead of it (those that would fall before cell 0 are left
// out). Sets code 16, writing nothing, when the cell is taken.
void memo_segnale(model::DatiScenario& dati, std::int32_t posizione, std::int32_t sx, std::int32_t s1,
                  std::int32_t s2, std::int32_t s3, std::int32_t rapp, std::int32_t dx, std::int32_t d1,
                  std::int32_t d2, std::int32_t d3, std::int32_t tempo);

}  // namespace scenario::service
