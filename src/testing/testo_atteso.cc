/*
 * Holds a program's text to a stored file, or rewrites that file when the environment asks for it;
 * an empty string means success and any other is the message to show.
 */
#include "testing/testo_atteso.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "testing/prima_riga_diversa.h"

namespace scenario::testing {

bool aggiorna_attesi() {
  const char* valore = std::getenv("SCENARIO_AGGIORNA");
  return valore != nullptr && std::string_view(valore) == "1";
}

std::string come_digitato(std::string_view programma, const std::vector<std::string>& parole) {
  std::string riga(programma);
  for (const auto& parola : parole) {
    riga += ' ';
    if (!parola.empty() && parola.find_first_of(" '\"\\") == std::string::npos) {
      riga += parola;
      continue;
    }
    riga += '\'';
    // A single quote cannot stand between single quotes, so it closes them, adds an escaped quote
    // and opens them again: l'alba becomes 'l'\''alba'.
    for (const char c : parola) riga += c == '\'' ? std::string("'\\''") : std::string(1, c);
    riga += '\'';
  }
  return riga;
}

std::string confronta_con_file(const std::string& file, std::string_view ottenuto) {
  if (aggiorna_attesi()) {
    std::ofstream uscita(file, std::ios::binary | std::ios::trunc);
    uscita.write(ottenuto.data(), static_cast<std::streamsize>(ottenuto.size()));
    uscita.close();
    // The close above flushes the buffer, so a write that fails only then still gives the message.
    return uscita ? "" : file + ": non si può scrivere";
  }
  std::ifstream ingresso(file, std::ios::binary);
  if (!ingresso) return file + ": manca (SCENARIO_AGGIORNA=1 lo scrive)";
  std::ostringstream atteso;
  atteso << ingresso.rdbuf();
  const std::string differenza = prima_riga_diversa(atteso.str(), ottenuto);
  if (differenza.empty()) return "";
  return file + ": " + differenza + " (SCENARIO_AGGIORNA=1 lo riscrive)";
}

}  // namespace scenario::testing
