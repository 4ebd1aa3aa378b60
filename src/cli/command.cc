#include "cli/command.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "cli/help_formatter.h"
#include "cli/usage_errors.h"
#include "cli/version.h"
#include "platform/platform.h"

namespace scenario::cli {

Command::Command(std::string name, std::string description, std::vector<ExitStatus> exit_statuses)
    : Command(std::move(name), std::move(description), std::move(exit_statuses), nullptr) {
  set_help_flag("-h,--help", testo("Mostra questo aiuto ed esce", "Shows this help and exits"));
  set_version_flag("--version", version_text(get_name()),
                   testo("Mostra la versione ed esce", "Shows the version and exits"));
  formatter(std::make_shared<HelpFormatter>());
}

Command::Command(std::string name, std::string description, std::vector<ExitStatus> exit_statuses,
                 Command* parent)
    : CLI::App(std::move(description), std::move(name), parent), exit_statuses_(std::move(exit_statuses)) {}

Command* Command::add_command(std::string name, std::string description,
                              std::vector<ExitStatus> exit_statuses) {
  std::shared_ptr<Command> sub(
      new Command(std::move(name), std::move(description), std::move(exit_statuses), this));
  Command* added = sub.get();
  add_subcommand(std::move(sub));
  return added;
}

void Command::suggest(const CLI::Option* option, std::vector<Suggestion> values) {
  suggestions_.emplace_back(option, std::move(values));
}

const std::vector<Suggestion>* Command::suggestions(const CLI::Option& option) const {
  for (const auto& [suggested, values] : suggestions_) {
    if (suggested == &option) return &values;
  }
  return nullptr;
}

void suggest(CLI::App& command, const CLI::Option* option, std::vector<Suggestion> values) {
  auto* own = dynamic_cast<Command*>(&command);
  if (own == nullptr) throw std::logic_error("suggest: " + command.get_name() + " is no cli::Command");
  own->suggest(option, std::move(values));
}

std::vector<Suggestion> offered_values(const CLI::App& app, const CLI::Option& option) {
  std::vector<Suggestion> offered;
  for (auto& value : allowed_values(option)) offered.push_back({std::move(value), ""});
  if (const auto* command = dynamic_cast<const Command*>(&app)) {
    if (const auto* suggested = command->suggestions(option)) {
      offered.insert(offered.end(), suggested->begin(), suggested->end());
    }
  }
  return offered;
}

const std::vector<ExitStatus>& exit_statuses_of(const CLI::App& app) {
  static const std::vector<ExitStatus> none;
  const auto* command = dynamic_cast<const Command*>(&app);
  return command != nullptr ? command->exit_statuses() : none;
}

std::optional<int> parse(Command& program, std::vector<std::string> args, std::ostream& out,
                         std::ostream& err) {
  // CLI11 takes the words last first.
  std::reverse(args.begin(), args.end());
  try {
    program.parse(std::move(args));
  } catch (const CLI::CallForHelp&) {
    out << program.help();
    return platform::exit_ok;
  } catch (const CLI::CallForAllHelp&) {
    out << program.help("", CLI::AppFormatMode::All);
    return platform::exit_ok;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << "\n";
    return platform::exit_ok;
  } catch (const CLI::ParseError& error) {
    const UsageError fault = explain(program, error);
    return usage_error(*fault.command, fault.message, err);
  }
  return std::nullopt;
}

int usage_error(const CLI::App& command, const std::string& message, std::ostream& err) {
  const std::string path = command_path(command);
  err << path << ": " << message << "\n"
      << "Per l'uso: " << path << " --help\n";
  return platform::exit_usage;
}

std::vector<const CLI::Option*> visible_options(const CLI::App& app) {
  return app.get_options([](const CLI::Option* option) { return !option->get_group().empty(); });
}

std::vector<const CLI::App*> visible_subcommands(const CLI::App& app) {
  std::vector<const CLI::App*> visible;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (!sub->get_group().empty() && !sub->get_name().empty()) visible.push_back(sub);
  }
  return visible;
}

std::vector<std::string> option_name_list(const CLI::Option& option) {
  std::vector<std::string> names;
  for (const auto& name : option.get_snames()) names.push_back("-" + name);
  for (const auto& name : option.get_lnames()) names.push_back("--" + name);
  if (names.empty()) names.push_back(option.get_name());
  return names;
}

std::string option_names(const CLI::Option& option) {
  std::string joined;
  for (const auto& name : option_name_list(option)) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

std::vector<std::string> allowed_values(const CLI::Option& option) {
  // A set check shows its members in the type's name: "TEXT:{celle,stazioni,piano}".
  const std::string type = option.get_type_name();
  const auto open = type.find(":{");
  if (open == std::string::npos || type.back() != '}') return {};
  std::vector<std::string> values;
  std::string value;
  for (const char c : type.substr(open + 2, type.size() - open - 3)) {
    if (c == ',') {
      values.push_back(value);
      value.clear();
    } else {
      value += c;
    }
  }
  values.push_back(value);
  return values;
}

bool takes_value(const CLI::Option& option) { return option.get_items_expected_max() != 0; }

std::string placeholder_in(const std::string& word, Language language) {
  if (language == Language::italian) return word;
  static const std::map<std::string, std::string> english = {
      {"TESTO", "TEXT"}, {"NUMERO", "NUMBER"},        {"SÌ", "YES"},         {"CARTELLA", "FOLDER"},
      {"NOME", "NAME"},  {"SOTTOCOMANDO", "COMMAND"}, {"OPZIONI", "OPTIONS"}};
  std::string translated;
  std::size_t start = 0;
  while (start <= word.size()) {
    const auto end = std::min(word.find('|', start), word.size());
    const std::string part = word.substr(start, end - start);
    const auto found = english.find(part);
    translated += (start == 0 ? "" : "|") + (found == english.end() ? part : found->second);
    start = end + 1;
  }
  return translated;
}

std::string value_placeholder(const CLI::Option& option, Language language) {
  if (language != Language::italian) return placeholder_in(value_placeholder(option), language);
  if (option.get_positional()) return option.get_name();
  if (!takes_value(option)) return "";
  if (!option.get_option_text().empty()) return option.get_option_text();
  const auto values = allowed_values(option);
  if (!values.empty()) {
    std::string joined;
    for (const auto& value : values) joined += (joined.empty() ? "" : "|") + value;
    return joined;
  }
  std::string type = option.get_type_name();
  type = type.substr(0, type.find(':'));
  if (type == "TEXT") return "TESTO";
  if (type == "INT" || type == "UINT" || type == "FLOAT") return "NUMERO";
  if (type == "BOOLEAN") return "SÌ|NO";
  return type;
}

std::string usage(const CLI::App& app, const std::string& path, Language language) {
  const auto word_in = [&](const std::string& word) { return placeholder_in(word, language); };
  std::string line = path;
  bool optional_options = false;
  for (const CLI::Option* option : visible_options(app)) {
    if (option->get_positional()) continue;
    if (!option->get_required()) {
      optional_options = true;
      continue;
    }
    line += " " + option_name_list(*option).back();
    const std::string value = value_placeholder(*option, language);
    if (!value.empty()) line += " " + value;
  }
  if (optional_options) line += " [" + word_in("OPZIONI") + "]";
  for (const CLI::Option* option : visible_options(app)) {
    if (!option->get_positional()) continue;
    std::string word = word_in(option->get_name());
    if (option->get_items_expected_max() > 1) word += "...";
    line += " " + (option->get_required() ? word : "[" + word + "]");
  }
  if (!visible_subcommands(app).empty()) {
    const std::string word = word_in("SOTTOCOMANDO");
    line += app.get_require_subcommand_min() > 0 ? " " + word : " [" + word + "]";
  }
  return line;
}

std::string command_path(const CLI::App& app) {
  const CLI::App* parent = app.get_parent();
  return parent == nullptr ? app.get_name() : command_path(*parent) + " " + app.get_name();
}

}  // namespace scenario::cli
