// genera_scenario: writes the built-in scenario's texts, documents and
// compiled files into the program's own folder.
#include <iostream>

#include "platform/command_line.h"
#include "platform/native_platform.h"
#include "shell/form1.h"
#include "shell/riga_di_comando.h"

int main(int argc, char** argv) {
  if (const auto stato = scenario::shell::esegui_riga_di_comando(
          scenario::platform::command_line_arguments(argc, argv), std::cout, std::cerr)) {
    std::cout.flush();
    return *stato;
  }
  scenario::platform::NativePlatform piattaforma;
  scenario::shell::Form1(piattaforma).Form_Load();
}
