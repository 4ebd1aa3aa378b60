// Shell completion made from a program's command tree, so a subcommand or
// option added to the program is completed without touching the script.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace scenario::cli {

// The bash completion script of `program`: defines `_<name>` and binds it
// with `complete`. It completes subcommands, options, the values of an
// option restricted to a set, folders for a value or argument shown as
// CARTELLA, and files for any other value.
std::string bash_completion(const CLI::App& program);

}  // namespace scenario::cli
