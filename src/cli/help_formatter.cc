#include "cli/help_formatter.h"

#include <algorithm>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "cli/command.h"

namespace scenario::cli {
namespace {

constexpr std::size_t line_width = 80;
constexpr std::size_t description_column = 24;
constexpr std::size_t status_column = 6;

// Characters, not bytes: the texts are UTF-8.
std::size_t width_of(std::string_view text) {
  std::size_t width = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

// "  name      description", the description wrapped under its column; a
// name too wide for its column puts the description on the next line.
std::string entry(const std::string& name, const std::string& description, std::size_t column) {
  std::string line = "  " + name;
  if (description.empty()) return line + "\n";
  if (width_of(line) + 2 > column) {
    line += "\n";
    line.append(column, ' ');
  } else {
    line.append(column - width_of(line), ' ');
  }
  return line + wrap(description, column, line_width, column);
}

std::string options_section(const std::string& title, const std::vector<const CLI::Option*>& options) {
  if (options.empty()) return "";
  std::string text = "\n" + title + ":\n";
  for (const CLI::Option* option : options) {
    std::string name = option->get_positional() ? option->get_name() : option_names(*option);
    const std::string value = option->get_positional() ? "" : value_placeholder(*option);
    if (!value.empty()) name += " " + value;
    text += entry(name, option_description(*option), description_column);
  }
  return text;
}

}  // namespace

std::string wrap(std::string_view text, std::size_t indent, std::size_t width, std::size_t first_column) {
  std::vector<std::string> lines(1);
  std::size_t column = first_column;
  bool first_paragraph = true;
  while (true) {
    const auto end = text.find('\n');
    const std::string_view paragraph = text.substr(0, end);
    if (!first_paragraph) {
      lines.emplace_back(indent, ' ');
      column = indent;
    }
    first_paragraph = false;
    // Leading blanks indent a paragraph on purpose: they stay with its first word.
    // A quoted text (" Errore n. 1250") is the system's own message: it is
    // never broken.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < paragraph.size()) {
      const std::size_t start = words.empty() ? at : paragraph.find_first_not_of(' ', at);
      if (start == std::string_view::npos) break;
      std::size_t stop = paragraph.find_first_not_of(' ', start);
      if (stop == std::string_view::npos) break;
      bool quoted = false;
      while (stop < paragraph.size() && (quoted || paragraph[stop] != ' ')) {
        if (paragraph[stop] == '"') quoted = !quoted;
        ++stop;
      }
      words.push_back(paragraph.substr(start, stop - start));
      at = stop;
    }
    bool line_empty = true;
    for (const auto word : words) {
      if (!line_empty && column + 1 + width_of(word) > width) {
        lines.emplace_back(indent, ' ');
        column = indent;
        line_empty = true;
      }
      if (!line_empty) {
        lines.back() += ' ';
        ++column;
      }
      lines.back() += word;
      column += width_of(word);
      line_empty = false;
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  std::string joined;
  for (auto& line : lines) {
    // A blank line carries no indent.
    if (line.find_first_not_of(' ') == std::string::npos) line.clear();
    joined += line + "\n";
  }
  return joined;
}

std::string group_label(const std::string& group, Language language) {
  const bool english = language == Language::english;
  if (group == "Options" || group == "OPTIONS") return english ? "Options" : "Opzioni";
  if (group == "Positionals") return english ? "Arguments" : "Argomenti";
  if (group == "Subcommands" || group == "SUBCOMMANDS") return english ? "Commands" : "Sottocomandi";
  return in_language(group, language);
}

std::string option_description(const CLI::Option& option, Language language) {
  const bool english = language == Language::english;
  std::string description = in_language(option.get_description(), language);
  if (!option.get_positional() && option.get_required())
    description += english ? " (required)" : " (obbligatoria)";
  if (takes_value(option) && !option.get_default_str().empty()) {
    description += (english ? " (default: \"" : " (predefinito: \"") + option.get_default_str() + "\")";
  }
  // CLI11 keeps these in a set ordered by address, which changes from run to
  // run: arguments come first, then options, each by name.
  const auto names = [](const std::set<CLI::Option*>& options) {
    std::vector<std::pair<bool, std::string>> sorted;
    for (const CLI::Option* other : options)
      sorted.emplace_back(!other->get_positional(), option_name_list(*other).back());
    std::sort(sorted.begin(), sorted.end());
    std::string joined;
    for (const auto& [named, name] : sorted) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
  };
  if (!option.get_needs().empty())
    description += (english ? " (needs " : " (vuole anche ") + names(option.get_needs()) + ")";
  if (!option.get_excludes().empty())
    description += (english ? " (not with " : " (non insieme a ") + names(option.get_excludes()) + ")";
  return description;
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string path, CLI::AppFormatMode) const {
  std::string text;
  if (!app->get_description().empty()) text += wrap(app->get_description(), 0, line_width) + "\n";
  text += wrap("Uso: " + usage(*app, path), 5, line_width);

  std::vector<const CLI::Option*> positionals;
  std::vector<std::string> groups;
  for (const CLI::Option* option : visible_options(*app)) {
    if (option->get_positional()) {
      positionals.push_back(option);
    } else if (std::find(groups.begin(), groups.end(), option->get_group()) == groups.end()) {
      groups.push_back(option->get_group());
    }
  }
  text += options_section("Argomenti", positionals);
  for (const auto& group : groups) {
    std::vector<const CLI::Option*> in_group;
    for (const CLI::Option* option : visible_options(*app)) {
      if (!option->get_positional() && option->get_group() == group) in_group.push_back(option);
    }
    text += options_section(group_label(group), in_group);
  }

  const auto subcommands = visible_subcommands(*app);
  std::vector<std::string> subcommand_groups;
  for (const CLI::App* sub : subcommands) {
    if (std::find(subcommand_groups.begin(), subcommand_groups.end(), sub->get_group()) ==
        subcommand_groups.end()) {
      subcommand_groups.push_back(sub->get_group());
    }
  }
  for (const auto& group : subcommand_groups) {
    text += "\n" + group_label(group) + ":\n";
    for (const CLI::App* sub : subcommands) {
      if (sub->get_group() == group)
        text += entry(sub->get_name(), sub->get_description(), description_column);
    }
  }

  if (!app->get_footer().empty()) text += "\n" + wrap(app->get_footer(), 0, line_width);
  if (!subcommands.empty()) {
    const bool con_help = std::any_of(subcommands.begin(), subcommands.end(),
                                      [](const CLI::App* sub) { return sub->get_name() == "help"; });
    text += "\n" + wrap("Le opzioni e gli stati d'uscita di un sottocomando: " + path +
                            " SOTTOCOMANDO --help" + (con_help ? ", o " + path + " help SOTTOCOMANDO" : ""),
                        0, line_width);
  }
  const auto& statuses = exit_statuses_of(*app);
  if (!statuses.empty()) {
    text += "\nStato d'uscita:\n";
    for (const auto& status : statuses) {
      text += fmt::format("  {:<{}}", status.code, status_column - 2) +
              wrap(status.meaning, status_column, line_width, status_column);
    }
  }
  return text;
}

}  // namespace scenario::cli
