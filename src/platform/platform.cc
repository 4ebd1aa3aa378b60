#include "platform/platform.h"

#include <cstdlib>

namespace scenario::platform {

std::string Platform::join(const std::string& folder, std::string_view name) const {
  std::string path = folder;
  path += path_separator();
  path += name;
  return path;
}

void Platform::end_process(int status) {
  exit_process(status);
  std::abort();  // exit_process neither returned nor threw
}

std::string describe(const FileError& error) { return error.what(); }

}  // namespace scenario::platform
