// The scenario compile, `memorizza_dati`: its start, its failure exit and its
// first half, which compiles the route description text.
#pragma once

#include <functional>
#include <span>

#include "model/compilazione.h"
#include "model/dati_scenario.h"

namespace scenario::route {

// The second half: compiles the service description text.
using MetaServizio = std::function<void(model::Compilazione&)>;

// Compiles the route text and then, unless it was refused, hands over to
// `servizio`. Read failures and run-time failures of either half end in the
// failure exit: both texts deleted, code 25.
// `tipi_servizio` are the service text's kinds of line, for the warnings that
// find one of them in the route text.
void memorizza_dati(model::DatiScenario& dati, model::TestiDescrizione& testi, const MetaServizio& servizio,
                    std::span<const model::TipoRiga* const> tipi_servizio = {});

}  // namespace scenario::route
