// Shell completion made from a program's command tree, so a subcommand or
// option added to the program is completed without touching the scripts.
// The three shells complete alike: subcommands, options, the values of an
// option restricted to a set or given suggestions (cli::suggest), also
// written after a one-letter option with no blank (-Wno-NOME), folders for a
// value or argument shown as CARTELLA, files for one shown as FILE or left
// unnamed (TESTO), and nothing for a value with any other name (NOME,
// NUMERO).
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace scenario::cli {

// The bash completion script of `program`: defines `_<name>` and binds it
// with `complete`.
std::string bash_completion(const CLI::App& program);

// The zsh completion function `_<name>` (the file's name too), for a folder
// of zsh's fpath: starts with `#compdef <name>`.
std::string zsh_completion(const CLI::App& program);

// The fish completions of `program`, for fish's vendor_completions.d.
std::string fish_completion(const CLI::App& program);

}  // namespace scenario::cli
