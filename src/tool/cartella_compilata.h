// The compiled set of a folder, read for the subcommands that picture it
// (`disegna`, `vedi`): its files named, read no further than their kinds
// allow, and decoded.
#pragma once

#include <string>
#include <vector>

#include "tool/sottocomandi.h"
#include "viewer/scenario_compilato.h"

namespace scenario::tool {

// A scenario with the names and the paths of the compiled files of
// `cartella`, nothing read yet.
ScenarioCompilato nomina_file(platform::Platform& piattaforma, const std::string& cartella, const Nomi& nomi);
// Those files, for verifica_uscite.
std::vector<FileDelComando> file_letti(const ScenarioCompilato& scenario);

// Reads and decodes the files nomina_file named, no more of each than its
// kind allows (the plan file may be missing). A file that is too large or
// does not decode is told on contesto.err, as "scenario COMANDO: ...", and
// gives status 1; a file that cannot be read throws platform::FileError.
int leggi_scenario_compilato(Contesto& contesto, const char* comando, ScenarioCompilato& scenario);

}  // namespace scenario::tool
