// Test support: runs the tool on the real file system and keeps what it said.
// Only for the tool's tests, which link the tool.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/console_platform.h"
#include "tool/esegui.h"

namespace scenario::testing {

struct Esito {
  int stato;
  std::string out;
  std::string err;
};

inline Esito scenario(std::vector<std::string> args) {
  platform::ConsolePlatform piattaforma;
  std::ostringstream out, err;
  const int stato = tool::esegui(std::move(args), out, err, piattaforma);
  return {stato, out.str(), err.str()};
}

}  // namespace scenario::testing
