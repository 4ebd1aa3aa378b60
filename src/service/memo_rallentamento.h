// Slowdown placement: start, end and warning boards and the pre-warning run.
#pragma once

#include <cstdint>

#include "model/dati_scenario.h"

namespace scenario::service {

// Sets code 17, 18 or 19 (nothing written) when a board's cell is taken or,
// for the end board, outside the cells; code 20 when a pre-warning cell is
// taken, after the boards are written.
void memo_rallentamento(model::DatiScenario& dati, std::int32_t x, std::int32_t v, std::int32_t l,
                        std::int32_t f_tt, std::int32_t f_ta, std::int32_t d_v);

}  // namespace scenario::service
