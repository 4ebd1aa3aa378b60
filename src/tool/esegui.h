// The author's tool `scenario` as a function of its arguments, so tests run
// the whole command line against real folders without starting a process.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "platform/platform.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {

// The tool's command line: every subcommand of the table with its options.
// Parsing it leaves in `azione` what runs the chosen subcommand. The manual
// page and the completion scripts are made from the same tree.
std::unique_ptr<cli::Command> riga_di_comando(Azione& azione);

// `args` are the words after the program name. Returns the exit status.
int esegui(std::vector<std::string> args, std::ostream& out, std::ostream& err,
           platform::Platform& piattaforma);

}  // namespace scenario::tool
