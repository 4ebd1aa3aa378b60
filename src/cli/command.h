// The programs' command lines, built on CLI11 but speaking Italian: the help,
// the usage errors and the version all come from here. A program is a tree
// of commands; each carries its exit statuses, so the help, the manual page
// and the completion scripts are all made from the one tree.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/english.h"

namespace scenario::cli {

// One exit status of a command and what it means, in Italian.
struct ExitStatus {
  int code;
  std::string meaning;
};

// A value the completion offers, and what it means (may be empty).
struct Suggestion {
  std::string value;
  std::string meaning;
};

class Command : public CLI::App {
 public:
  // The root of a program: Italian help and errors, `-h, --help` and
  // `--version`.
  Command(std::string name, std::string description, std::vector<ExitStatus> exit_statuses);

  // Adds a subcommand; it inherits the help option and the help's layout.
  Command* add_command(std::string name, std::string description, std::vector<ExitStatus> exit_statuses);

  const std::vector<ExitStatus>& exit_statuses() const { return exit_statuses_; }

  // Values the shells offer for `option`, one of this command's, that its
  // check does not restrict it to: names the program knows (a warning's,
  // a code's) among others it still answers.
  void suggest(const CLI::Option* option, std::vector<Suggestion> values);
  const std::vector<Suggestion>* suggestions(const CLI::Option& option) const;

 private:
  Command(std::string name, std::string description, std::vector<ExitStatus> exit_statuses, Command* parent);

  std::vector<ExitStatus> exit_statuses_;
  std::vector<std::pair<const CLI::Option*, std::vector<Suggestion>>> suggestions_;
};

// The exit statuses of `app` when it is a Command, or none.
const std::vector<ExitStatus>& exit_statuses_of(const CLI::App& app);

// Parses `args`, the words after the program's name. When they ask for the
// help or the version, prints it on `out` and returns 0; when they are wrong,
// says what is wrong on `err` in two lines (the fault, then where to find the
// usage) and returns 64. Returns nothing when the program is to go on.
std::optional<int> parse(Command& program, std::vector<std::string> args, std::ostream& out,
                         std::ostream& err);

// Tells a usage error of `command` the way parse() does: the fault, then
// where to read the usage. Returns 64.
int usage_error(const CLI::App& command, const std::string& message, std::ostream& err);

// Visible options and subcommands, as the help shows them: an empty group
// hides an option or a subcommand.
std::vector<const CLI::Option*> visible_options(const CLI::App& app);
std::vector<const CLI::App*> visible_subcommands(const CLI::App& app);

// "-h, --help": every name of an option, short ones first.
std::string option_names(const CLI::Option& option);

// Every name of an option ("-h", "--help"), short ones first.
std::vector<std::string> option_name_list(const CLI::Option& option);

// False for a flag, which takes no value.
bool takes_value(const CLI::Option& option);

// What an option's value looks like in the help: "FILE", "celle|stazioni|piano";
// empty for a flag. A positional argument is its name.
std::string value_placeholder(const CLI::Option& option, Language language = Language::italian);

// A word the reader fills in ("CARTELLA", "NOME|TESTO") in `language`.
std::string placeholder_in(const std::string& word, Language language);

// The values an option allows when a check restricts them to a set
// (CLI::IsMember), in the set's order; empty otherwise.
std::vector<std::string> allowed_values(const CLI::Option& option);

// What the shells offer for an option's value: the values of its set check,
// or those suggested to its command; empty when neither.
std::vector<Suggestion> offered_values(const CLI::App& app, const CLI::Option& option);

// Suggests `values` for `option` of `command`, which must be a Command.
void suggest(CLI::App& command, const CLI::Option* option, std::vector<Suggestion> values);

// The usage line without its "Uso: " label: "scenario mostra [OPZIONI] FILE".
std::string usage(const CLI::App& app, const std::string& path, Language language = Language::italian);

// "scenario compila": the names from the root down to `app`.
std::string command_path(const CLI::App& app);

}  // namespace scenario::cli
