// The two scenario codes that tie the compiled files to the scenario's names.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/dati_scenario.h"

namespace scenario::model {

// Both work on the texts of records 86 (train number) and 85 (scenario name)
// and leave their work text in dati.testo_lavoro.
std::int16_t codice_gara_og(DatiScenario& dati);  // plain sum, 0 to 6375
std::int32_t codice_gara_st(DatiScenario& dati);  // position-weighted sum, 0 to 82875

// The same from the two texts as the records hold them (code page 1252), for
// checking a compiled set.
std::int16_t codice_gara_og(std::string_view numero_treno, std::string_view nome_scenario);
std::int32_t codice_gara_st(std::string_view numero_treno, std::string_view nome_scenario);

}  // namespace scenario::model
