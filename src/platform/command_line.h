// The program's arguments as UTF-8, whatever the system's code page.
#pragma once

#include <string>
#include <vector>

namespace scenario::platform {

// The arguments after the program's name. On Windows they are taken from the
// wide-character command line, so names outside the ANSI code page survive.
std::vector<std::string> command_line_arguments(int argc, char** argv);

}  // namespace scenario::platform
