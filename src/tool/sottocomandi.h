// What every subcommand of the tool shares: where it writes, the machine it
// works on, and how it joins the command table.
#pragma once

#include <functional>
#include <ostream>

#include <CLI/CLI.hpp>

#include "platform/platform.h"

namespace scenario::tool {

struct Contesto {
  std::ostream& out;
  std::ostream& err;
  platform::Platform& piattaforma;
};

// Runs a subcommand once its options are parsed; returns the exit status.
using Azione = std::function<int(Contesto&)>;

// Adds a subcommand's options to `comando` and returns what runs it.
using Registra = Azione (*)(CLI::App& comando);

struct Sottocomando {
  const char* nome;
  const char* aiuto;
  Registra registra;
};

Azione registra_compila(CLI::App& comando);
Azione registra_controlla(CLI::App& comando);
Azione registra_mostra(CLI::App& comando);
Azione registra_disegna(CLI::App& comando);
Azione registra_testi(CLI::App& comando);
Azione registra_lsp(CLI::App& comando);

// Checks a --nome / --treno value: it must fit code page 1252, a record's
// 16-bit length, and a file name. Returns what is wrong, or "" (the form of a
// CLI11 check).
std::string verifica_nome(const std::string& valore);

}  // namespace scenario::tool
