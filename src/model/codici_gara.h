// The two scenario codes that tie the compiled files to the scenario's names.
#pragma once

#include <cstdint>

#include "model/dati_scenario.h"

namespace scenario::model {

// Both work on the texts of records 86 (train number) and 85 (scenario name)
// and leave their work text in dati.testo_lavoro.
std::int16_t codice_gara_og(DatiScenario& dati);  // plain sum, 0 to 6375
std::int32_t codice_gara_st(DatiScenario& dati);  // position-weighted sum, 0 to 82875

}  // namespace scenario::model
