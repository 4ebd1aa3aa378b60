// A command line CLI11 refused, told in Italian. The fault is read from the
// state CLI11 leaves in the command tree (the words no command took, the
// options that got no value) rather than from its English messages, and a
// mistyped subcommand or option is answered with the nearest right one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace scenario::cli {

struct UsageError {
  // The command the fault belongs to: its help is the one to read.
  const CLI::App* command;
  // "opzione sconosciuta "--jsn": forse "--json"?"
  std::string message;
};

// Why parsing `program` failed with `error`. Checks of option values must
// give their reasons in Italian; a value outside a set (CLI::IsMember) is
// told here.
UsageError explain(const CLI::App& program, const CLI::ParseError& error);

// The candidate `word` was most likely meant to be: the nearest by edit
// distance (a swap of two neighbours counts as one edit), when it is near
// enough for its length, or else the only candidate that `word` begins.
// Leading dashes are compared apart, so "-json" finds "--json". Nothing when
// no candidate is near.
std::optional<std::string> nearest(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace scenario::cli
