// The authors' notes handed out with the scenario: where its data come from
// and what the driver should expect on the way.
#pragma once

#include <string>
#include <string_view>

#include "textio/tabella_righe.h"

namespace scenario::documents {

// The notes' 25 lines, end marker after them.
textio::TabellaRighe tabella_note();

// Name of the notes' file in the program folder; the only part of the notes
// that depends on the scenario's names.
std::string nome_file_note(std::string_view nome_scenario, std::string_view numero_treno);

}  // namespace scenario::documents
