// What each compile refusal code means, in one place for every program.
#pragma once

#include <cstdint>
#include <string>

#include "model/dati_scenario.h"

namespace scenario::model {

// The Italian meaning of a refusal code, or nullptr for an unknown code.
const char* significato_codice(std::int32_t codice);

// "codice 15 (posizione oltre la fine del percorso) a 47000 m": the code,
// its meaning and, when this refusal set one, its position.
std::string descrivi_rifiuto(const DatiScenario& dati);

}  // namespace scenario::model
