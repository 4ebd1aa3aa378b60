// The authors' notes handed out with the scenario: where its data come from
// and what the driver should expect on the way.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "textio/tabella_righe.h"

namespace scenario::documents {

// The notes' 25 lines, end marker after them.
textio::TabellaRighe tabella_note();
// The notes as a file of a set to replace, at `percorso`.
platform::FileToWrite file_note(const std::string& percorso);

// Name of the notes' file in the program folder; the only part of the notes
// that depends on the scenario's names.
std::string nome_file_note(std::string_view nome_scenario, std::string_view numero_treno);

}  // namespace scenario::documents
