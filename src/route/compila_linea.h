// The scenario compile, `memorizza_dati`: its start, its failure exit and its
// first half, which compiles the route description text.
#pragma once

#include <functional>

#include "model/compilazione.h"
#include "model/dati_scenario.h"

namespace scenario::route {

// The second half: compiles the service description text.
using MetaServizio = std::function<void(model::Compilazione&)>;

// Compiles the route text and then, unless it was refused, hands over to
// `servizio`. Read failures and run-time failures of either half end in the
// failure exit: both texts deleted, code 25.
void memorizza_dati(model::DatiScenario& dati, model::TestiDescrizione& testi, const MetaServizio& servizio);

}  // namespace scenario::route
