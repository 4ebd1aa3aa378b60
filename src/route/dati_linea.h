// The built-in route description text, the source form of the scenario's
// line that the route compiler reads back.
#pragma once

#include "textio/tabella_righe.h"

namespace scenario::route {

// The route text's 63 lines, end marker after them.
textio::TabellaRighe tabella_linea();

}  // namespace scenario::route
