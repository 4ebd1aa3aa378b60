// scenario: the author's tool. Everything happens in tool::esegui.
#include <iostream>

#include "platform/command_line.h"
#include "platform/native_platform.h"
#include "tool/esegui.h"

int main(int argc, char** argv) {
  scenario::platform::NativePlatform piattaforma;
  const int stato = scenario::tool::esegui(scenario::platform::command_line_arguments(argc, argv), std::cout,
                                           std::cerr, piattaforma);
  std::cout.flush();
  return stato;
}
