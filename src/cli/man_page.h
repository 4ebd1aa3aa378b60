// A program's manual page, written from the same command tree and texts as
// its help: every subcommand, argument, option and exit status.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/english.h"

namespace scenario::cli {

struct ManPage {
  // The version in the page's footer: "0.1.0".
  std::string version;
  // Pages to read next: "genera_scenario(1)".
  std::vector<std::string> see_also;
  // Italian as the help, or its English translation (cli/english.h).
  Language language = Language::italian;
};

// The page in man(7) form, ASCII only (other characters as \[uXXXX]). An
// English page throws NoEnglish for a text of the tree that has none.
std::string man_page(const CLI::App& program, const ManPage& page);

// `text` made safe for a roff text line: backslashes, dashes, a leading dot
// or quote, and every character beyond ASCII escaped.
std::string roff_text(const std::string& text);

}  // namespace scenario::cli
