#include <iostream>

#include "platform/console_platform.h"
#include "tool/esegui.h"

int main(int argc, char** argv) {
  scenario::platform::ConsolePlatform piattaforma;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int stato = scenario::tool::esegui(args, std::cout, std::cerr, piattaforma);
  std::cout.flush();
  return stato;
}
