// Test support: runs a program as a process of its own, with its standard
// streams sent to files (or closed), and gives its exit status.
#pragma once

#include <string>
#include <vector>

namespace scenario::testing {

// As a path of a standard stream: a pipe whose reader has already gone.
inline constexpr const char* tubo_chiuso = "|chiuso";

struct Comando {
  std::vector<std::string> argomenti;  // the program first
  std::string cartella;                // where it runs; empty: here
  // Paths of the standard streams; an empty one is closed.
  std::string ingresso = "/dev/null";
  std::string uscita = "/dev/null";
  std::string errore = "/dev/null";
};

// Starts the process and returns its id. It starts with every signal's
// default action, as from a shell, whatever this process ignores.
int avvia(const Comando& comando);
// Waits for it: its exit status, or 128 + the signal that ended it.
int attendi(int processo);
inline int esegui_processo(const Comando& comando) { return attendi(avvia(comando)); }

}  // namespace scenario::testing
