// Signal placement: the signal's own cell and four repeat cells ahead of it.
#pragma once

#include <cstdint>

#include "model/dati_scenario.h"
#include "service/righe_servizio.h"

namespace scenario::service {

// Places a signal in cell posizione / 50 + 1 and repeat codes in the cells
// 2, 4, 6 and 8 ahead of it (those that would fall before cell 0 are left
// out). Sets code 16, writing nothing, when the cell is taken, and then
// returns false.
bool memo_segnale(model::DatiScenario& dati, const RigaSegnale& riga);

}  // namespace scenario::service
