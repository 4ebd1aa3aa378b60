// Scenery stretches and maximum-speed indicator boards.
#pragma once

#include <cstdint>

#include "model/dati_scenario.h"
#include "route/stato_linea.h"

namespace scenario::route {

// Lays a scenery stretch over the cells inizio / 50 to fine / 50 - 1 (never
// past cell N). A tipo above 10 means tipo - 10 with markers; a stretch that
// starts 150 m or less after the previous one ends takes type 3. Sets code
// 21 for an 81st stretch, which has no place in the lists.
void memo_montagna(model::DatiScenario& dati, StatoLinea& stato, std::int32_t& inizio, std::int32_t& fine,
                   std::int32_t& tipo);

// Places a board in cell posizione / 50 + 1 with its packed speeds; sets code
// 21 when the cell is taken.
void memo_indicatori_v_max(model::DatiScenario& dati, std::int32_t posizione, const std::int32_t& vas,
                           const std::int32_t& vbs, const std::int32_t& vcs, const std::int32_t& strisces,
                           const std::int32_t& vad, const std::int32_t& vbd, const std::int32_t& vcd,
                           const std::int32_t& strisced);

}  // namespace scenario::route
