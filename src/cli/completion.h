// Shell completion made from a program's command tree, so a subcommand or
// option added to the program is completed without touching the script.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace scenario::cli {

// The bash completion script of `program`: defines `_<name>` and binds it
// with `complete`. It completes subcommands, options, the values of an
// option restricted to a set, folders for a value or argument shown as
// CARTELLA, files for one shown as FILE or left unnamed (TESTO), and nothing
// for a value with any other name (NOME, NUMERO).
std::string bash_completion(const CLI::App& program);

}  // namespace scenario::cli
