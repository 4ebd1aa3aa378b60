// Ordering of the three kilometre-progressive entries (records 81 to 83).
#pragma once

#include "model/dati_scenario.h"

namespace scenario::route {

// Puts the entry with the largest first value into record 81 and the
// smallest into record 83, then adds 100 to the second value of every entry
// whose third value is 1.
void progressive_ordina(model::DatiScenario& dati);

}  // namespace scenario::route
