// windows_window_demo: shows the generator's window as the generator does, so
// its look can be checked on a screenshot; the generator itself lives only a
// few milliseconds.
//   windows_window_demo finestra [seconds]  the window, for that long (5 s)
//   windows_window_demo errore 1250|1251     the error box of a failed final
//                                             check, until OK is pressed
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/memorizza_percorso.h"
#include "platform/windows_platform.h"
#include "shell/form1.h"

namespace {

using scenario::model::DatiScenario;

// A compile that leaves a value where the final checks expect an empty slot,
// so the check `numero` names fails.
void lascia_valore_per(DatiScenario& dati, std::string_view numero) {
  dati.celle_percorso.dimensiona(10);
  if (numero == "1250") {
    dati.celle_percorso[1].valore_1 = 1;
  } else {
    dati.celle_percorso[1].valore_2 = 1;
  }
}

[[noreturn]] void mostra_errore_finale(scenario::platform::Platform& piattaforma, std::string numero) {
  DatiScenario dati;
  scenario::model::ServiziMemorizza servizi;
  servizi.memorizza_dati = [&](DatiScenario& d) { lascia_valore_per(d, numero); };
  servizi.errore = [&](DatiScenario& d, std::string_view n) {
    d.risposta_errore = piattaforma.message_box(" Errore n. " + std::string(n));
    piattaforma.end_process(scenario::platform::exit_error_box);
  };
  servizi.scrivi_file = [](const std::vector<scenario::model::FileCompilato>&) {};
  scenario::model::memorizza_percorso(dati, 1, servizi);
  piattaforma.report("windows_window_demo: il controllo finale non è fallito");
  piattaforma.end_process(1);
}

}  // namespace

int main(int argc, char** argv) {
  scenario::platform::WindowsPlatform piattaforma;
  const std::string modo = argc > 1 ? argv[1] : "finestra";
  piattaforma.show_window(scenario::shell::finestra_form1());
  if (modo == "errore") mostra_errore_finale(piattaforma, argc > 2 ? argv[2] : "1250");
  const int secondi = argc > 2 ? std::atoi(argv[2]) : 5;
  ::Sleep(static_cast<DWORD>(secondi) * 1000);
  piattaforma.end_process(scenario::platform::exit_ok);
}
