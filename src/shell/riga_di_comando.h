// genera_scenario's command line. The generator does its one job when
// started without arguments; `--help` and `--version` are all it accepts
// besides, and any other word is refused rather than ignored, so a mistyped
// option never overwrites the scenario in the program's folder.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace scenario::shell {

std::unique_ptr<cli::Command> riga_di_comando();

// Nothing when `args` (the words after the program's name) ask for the job;
// otherwise what the words asked for has been printed and this is the exit
// status: 0 for the help or the version, 64 for anything else.
std::optional<int> esegui_riga_di_comando(const std::vector<std::string>& args, std::ostream& out,
                                          std::ostream& err);

}  // namespace scenario::shell
