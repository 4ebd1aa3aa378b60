// The help of a command, in Italian: what it does, its usage line, its
// arguments, options and subcommands, its notes and its exit statuses. The
// layout is fixed (80 columns) rather than the terminal's, so the help reads
// the same everywhere and tests can hold it exactly.
#pragma once

#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "cli/english.h"

namespace scenario::cli {

class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string path, CLI::AppFormatMode mode) const override;
};

// The Italian name of an option group or subcommand group: CLI11's default
// groups are translated, a group the program named keeps its name.
std::string group_label(const std::string& group, Language language = Language::italian);

// The description of an option as the help shows it: with "(obbligatoria)"
// for a required option and the default value, if any.
std::string option_description(const CLI::Option& option, Language language = Language::italian);

// `text` broken into lines of at most `width` characters; every line but
// the first starts with `indent` blanks, and every line ends in '\n'.
// Explicit line ends in `text` are kept.
std::string wrap(std::string_view text, std::size_t indent, std::size_t width, std::size_t first_column = 0);

}  // namespace scenario::cli
