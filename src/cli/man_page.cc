#include "cli/man_page.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "cli/command.h"
#include "cli/help_formatter.h"

namespace scenario::cli {
namespace {

// The code point of the UTF-8 sequence at `at`, and its length; a byte that
// starts no valid sequence stands for itself.
std::pair<unsigned, std::size_t> code_point(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned first = byte(at);
  std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  if (at + length > text.size()) length = 1;
  unsigned value = length == 1 ? first : first & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {first, 1};
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  return {value, length};
}

// A text line of prose: paragraphs (blank lines) become .PP and every other
// line end a .br, so the page keeps the lines the help has.
std::string roff_paragraphs(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  bool blank_before = false;
  bool first = true;
  while (start <= text.size()) {
    const auto end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (line.find_first_not_of(' ') == std::string::npos) {
      blank_before = true;
    } else {
      if (!first) out += blank_before ? ".PP\n" : ".br\n";
      out += roff_text(line) + "\n";
      first = false;
      blank_before = false;
    }
    start = end + 1;
  }
  return out;
}

// Bold for what is typed as it stands, italic for what the reader fills in.
std::string roff_usage(const std::string& usage, std::size_t literal_words) {
  std::string out;
  std::size_t start = 0;
  std::size_t index = 0;
  while (start < usage.size()) {
    const auto end = std::min(usage.find(' ', start), usage.size());
    std::string word = usage.substr(start, end - start);
    std::string open, close;
    if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
      open = "[";
      close = "]";
      word = word.substr(1, word.size() - 2);
    }
    const bool literal = index < literal_words || word.front() == '-';
    if (!out.empty()) out += ' ';
    out += open + (literal ? "\\fB" : "\\fI") + roff_text(word) + "\\fR" + close;
    start = end + 1;
    ++index;
  }
  return out + "\n";
}

std::string options_list(const std::vector<const CLI::Option*>& options, Language language) {
  std::string out;
  for (const CLI::Option* option : options) {
    out += ".TP\n";
    if (option->get_positional()) {
      out += "\\fI" + roff_text(placeholder_in(option->get_name(), language)) + "\\fR\n";
    } else {
      std::string tag;
      for (const auto& name : option_name_list(*option)) {
        tag += (tag.empty() ? "" : ", ") + std::string("\\fB") + roff_text(name) + "\\fR";
      }
      const std::string value = value_placeholder(*option, language);
      if (!value.empty()) tag += " \\fI" + roff_text(value) + "\\fR";
      out += tag + "\n";
    }
    out += roff_text(option_description(*option, language)) + "\n";
  }
  return out;
}

std::vector<const CLI::Option*> positionals(const CLI::App& app, bool positional) {
  std::vector<const CLI::Option*> chosen;
  for (const CLI::Option* option : visible_options(app)) {
    if (option->get_positional() == positional) chosen.push_back(option);
  }
  return chosen;
}

// The options that are not arguments, by group in the order they appear.
std::vector<std::pair<std::string, std::vector<const CLI::Option*>>> groups(const CLI::App& app) {
  std::vector<std::pair<std::string, std::vector<const CLI::Option*>>> by_group;
  for (const CLI::Option* option : positionals(app, false)) {
    auto group = std::find_if(by_group.begin(), by_group.end(),
                              [&](const auto& g) { return g.first == option->get_group(); });
    if (group == by_group.end()) {
      by_group.push_back({option->get_group(), {option}});
    } else {
      group->second.push_back(option);
    }
  }
  return by_group;
}

std::size_t words_in(const std::string& path) {
  std::size_t words = 1;
  for (const char c : path) words += c == ' ' ? 1 : 0;
  return words;
}

void synopsis(const CLI::App& app, const std::string& path, Language language, std::string& out) {
  if (!out.empty()) out += ".br\n";
  out += roff_usage(usage(app, path, language), words_in(path));
  for (const CLI::App* sub : visible_subcommands(app))
    synopsis(*sub, path + " " + sub->get_name(), language, out);
}

void subcommands(const CLI::App& app, const std::string& path, Language language, std::string& out) {
  for (const CLI::App* sub : visible_subcommands(app)) {
    const std::string sub_path = path + " " + sub->get_name();
    out += ".SS \"" + roff_text(sub_path) + "\"\n";
    out += roff_paragraphs(in_language(sub->get_description(), language));
    const auto arguments = positionals(*sub, true);
    if (!arguments.empty()) {
      out += ".PP\n" + roff_text(group_label("Positionals", language)) + ":\n" +
             options_list(arguments, language);
    }
    for (const auto& [group, options] : groups(*sub))
      out += ".PP\n" + roff_text(group_label(group, language)) + ":\n" + options_list(options, language);
    if (!sub->get_footer().empty())
      out += ".PP\n" + roff_paragraphs(in_language(sub->get_footer(), language));
    subcommands(*sub, sub_path, language, out);
  }
}

void statuses(const CLI::App& app, const std::string& path, bool heading, Language language,
              std::string& out) {
  const auto& list = exit_statuses_of(app);
  if (!list.empty()) {
    if (heading) out += ".SS \"" + roff_text(path) + "\"\n";
    for (const auto& status : list) {
      out += fmt::format(".TP\n.B {}\n{}\n", status.code, roff_text(in_language(status.meaning, language)));
    }
  }
  for (const CLI::App* sub : visible_subcommands(app))
    statuses(*sub, path + " " + sub->get_name(), true, language, out);
}

// The page's headings in each language.
struct Headings {
  const char* manual;
  const char* name;
  const char* synopsis;
  const char* description;
  const char* arguments;
  const char* options;
  const char* commands;
  const char* exit_status;
  const char* see_also;
};

const Headings& headings(Language language) {
  static const Headings italian{"Comandi generali", "NOME",    "SINOSSI",      "DESCRIZIONE",
                                "ARGOMENTI",        "OPZIONI", "SOTTOCOMANDI", "\"STATO D'USCITA\"",
                                "\"VEDERE ANCHE\""};
  static const Headings english{
      "General Commands Manual", "NAME",        "SYNOPSIS", "DESCRIPTION", "ARGUMENTS", "OPTIONS", "COMMANDS",
      "\"EXIT STATUS\"",         "\"SEE ALSO\""};
  return language == Language::english ? english : italian;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string roff_text(const std::string& text) {
  std::string out;
  bool quoted = false;
  for (std::size_t at = 0; at < text.size();) {
    const auto [point, length] = code_point(text, at);
    at += length;
    if (point == '"') quoted = !quoted;
    if (point == ' ' && quoted) {
      // A quoted text is the system's own message: its blanks neither
      // stretch nor break.
      out += "\\ ";
    } else if (point == '\\') {
      out += "\\e";
    } else if (point == '-') {
      out += "\\-";
    } else if (point == '\t') {
      out += ' ';
    } else if (point >= 0x80) {
      out += fmt::format("\\[u{:04X}]", point);
    } else if (point < 0x20) {
      out += ' ';
    } else {
      out += static_cast<char>(point);
    }
  }
  // A leading dot or quote would make the line a request.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::string man_page(const CLI::App& program, const ManPage& page) {
  const Language language = page.language;
  const Headings& heading = headings(language);
  const std::string name = program.get_name();
  const std::string description = in_language(program.get_description(), language);
  std::string out = ".\\\" Made by the build from the command line of " + name + "; edit that, not this.\n";
  out += fmt::format(".TH {} 1 \"\" \"{} {}\" \"{}\"\n", roff_text(upper(name)), roff_text(name),
                     roff_text(page.version), heading.manual);
  // No hyphenation: option names and quoted messages must read as typed.
  out += ".nh\n";
  out += fmt::format(".SH {}\n", heading.name) + roff_text(name) + " \\- " + roff_text(description) + "\n";

  std::string synopsis_lines;
  synopsis(program, name, language, synopsis_lines);
  out += fmt::format(".SH {}\n", heading.synopsis) + synopsis_lines;

  out += fmt::format(".SH {}\n", heading.description) + roff_paragraphs(description);
  if (!program.get_footer().empty())
    out += ".PP\n" + roff_paragraphs(in_language(program.get_footer(), language));

  const auto arguments = positionals(program, true);
  if (!arguments.empty())
    out += fmt::format(".SH {}\n", heading.arguments) + options_list(arguments, language);
  const auto program_groups = groups(program);
  for (std::size_t i = 0; i < program_groups.size(); ++i) {
    // The first group is the section; any other is a subsection of it.
    out += i == 0 ? fmt::format(".SH {}\n", heading.options)
                  : ".SS \"" + roff_text(group_label(program_groups[i].first, language)) + "\"\n";
    out += options_list(program_groups[i].second, language);
  }

  if (!visible_subcommands(program).empty()) {
    out += fmt::format(".SH {}\n", heading.commands);
    subcommands(program, name, language, out);
  }

  out += fmt::format(".SH {}\n", heading.exit_status);
  statuses(program, name, false, language, out);

  if (!page.see_also.empty()) {
    out += fmt::format(".SH {}\n", heading.see_also);
    for (std::size_t i = 0; i < page.see_also.size(); ++i) {
      const std::string& reference = page.see_also[i];
      const auto open = reference.find('(');
      out += fmt::format(".BR {} {}{}\n", roff_text(reference.substr(0, open)),
                         open == std::string::npos ? "" : reference.substr(open),
                         i + 1 < page.see_also.size() ? "," : "");
    }
  }
  return out;
}

}  // namespace scenario::cli
