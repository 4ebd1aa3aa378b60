// The slowdown order (form "Modulo M. 3") handed to the driver.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "textio/tabella_righe.h"

namespace scenario::documents {

// The order's 46 lines, end marker after them.
textio::TabellaRighe tabella_rallentamenti();
// The slowdown order as a file of a set to replace, at `percorso`.
platform::FileToWrite file_rallentamenti(const std::string& percorso);

// Name of the order's file in the program folder; the only part of the order
// that depends on the scenario's names.
std::string nome_file_rallentamenti(std::string_view nome_scenario, std::string_view numero_treno);

}  // namespace scenario::documents
