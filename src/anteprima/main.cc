// scenario-anteprima: the live preview `scenario vedi --segui` becomes once
// it has checked its options and read the texts.
//
//   scenario-anteprima LINEA SERVIZIO NOME TRENO PORTA
#include <csignal>
#include <iostream>
#include <string>

#include "anteprima/anteprima.h"
#include "platform/native_platform.h"
#include "platform/visible_text.h"

int main(int argc, char** argv) {
  // Started by the language server, its standard output is closed once
  // the address is read: what it says later is lost, not fatal.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc != 6) {
    std::cerr << "scenario-anteprima: si avvia con 'scenario vedi --segui --linea TESTO --servizio TESTO'\n";
    return scenario::platform::exit_usage;
  }
  scenario::anteprima::OpzioniAnteprima o{argv[1], argv[2], argv[3], argv[4], 0};
  try {
    o.porta = std::stoi(argv[5]);
  } catch (const std::exception&) {
    std::cerr << "scenario-anteprima: porta non valida: " << argv[5] << "\n";
    return scenario::platform::exit_usage;
  }
  scenario::platform::NativePlatform piattaforma;
  try {
    return scenario::anteprima::segui(o, std::cout, std::cerr, piattaforma);
  } catch (const scenario::platform::FileError& errore) {
    std::cerr << "scenario vedi: " << scenario::platform::visible(scenario::platform::describe(errore))
              << "\n";
    return scenario::platform::exit_file_failure;
  }
}
