// The train card handed to the driver: composition, braked mass and the
// timetable of the run.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "textio/tabella_righe.h"

namespace scenario::documents {

// The card's 49 lines, end marker after them.
textio::TabellaRighe tabella_scheda_treno();
// The train sheet as a file of a set to replace, at `percorso`.
platform::FileToWrite file_scheda_treno(const std::string& percorso);

// Name of the card's file in the program folder; the only part of the card
// that depends on the scenario's names.
std::string nome_file_scheda_treno(std::string_view nome_scenario, std::string_view numero_treno);

}  // namespace scenario::documents
