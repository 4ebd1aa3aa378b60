// The author's tool `scenario` as a function of its arguments, so tests run
// the whole command line against real folders without starting a process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace scenario::tool {

// `args` are the words after the program name. Returns the exit status.
int esegui(std::vector<std::string> args, std::ostream& out, std::ostream& err,
           platform::Platform& piattaforma);

}  // namespace scenario::tool
