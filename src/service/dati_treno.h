// The built-in service description text: train, clock, profiles, stations,
// slowdowns and signals, as the service compiler reads them back.
#pragma once

#include "textio/tabella_righe.h"

namespace scenario::service {

// The service text's 45 lines, end marker after them.
textio::TabellaRighe tabella_treno();

}  // namespace scenario::service
