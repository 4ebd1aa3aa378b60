// Scenery stretches and maximum-speed indicator boards.
#pragma once

#include <cstdint>

#include "model/dati_scenario.h"
#include "route/righe_linea.h"
#include "route/stato_linea.h"

namespace scenario::route {

// Lays a scenery stretch over the cells inizio / 50 to fine / 50 - 1 (never
// past cell N). A tipo above 10 means tipo - 10 with markers; a stretch that
// starts 150 m or less after the previous one ends takes type 3. Sets code
// 21 for an 81st stretch, which has no place in the lists.
// `tipo` may change, as the stretch is laid.
void memo_montagna(model::DatiScenario& dati, StatoLinea& stato, RigaMontagna& riga);

// Places a board in cell posizione / 50 + 1 with its packed speeds; sets code
// 21 when the cell is taken.
void memo_indicatori_v_max(model::DatiScenario& dati, const RigaIndicatore& riga);

}  // namespace scenario::route
