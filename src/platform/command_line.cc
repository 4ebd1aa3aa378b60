#include "platform/command_line.h"

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs windows.h first; the blank line keeps the formatter from
// sorting them.

#include <shellapi.h>

#include "platform/windows_text.h"
#endif

namespace scenario::platform {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide != nullptr) {
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(to_utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
  }
#endif
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace scenario::platform
