#include "cli/completion.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "cli/command.h"

namespace scenario::cli {
namespace {

// -------------------------------------------------------------- the tree
// What each shell's script is made from: the levels of the command tree,
// each with what may follow its name.

enum class Kind { words, folders, files, none };

struct Value {
  Kind kind = Kind::none;
  std::vector<Suggestion> words;
};

struct OptionSpec {
  std::vector<std::string> names;  // "-h", "--help"
  std::string description;
  bool takes_value = false;
  Value value;
};

struct Level {
  std::string path;  // "" for the program, "compila", "a b" below
  std::vector<Suggestion> subcommands;
  std::vector<OptionSpec> options;
  std::optional<Value> argument;  // the first positional argument's
};

Value value_of(const CLI::App& app, const CLI::Option& option) {
  auto words = offered_values(app, option);
  if (!words.empty()) return {Kind::words, std::move(words)};
  const std::string placeholder = value_placeholder(option);
  if (placeholder.find("CARTELLA") != std::string::npos) return {Kind::folders, {}};
  // A value the program did not name is most often a path.
  if (placeholder.find("FILE") != std::string::npos || placeholder == "TESTO") return {Kind::files, {}};
  return {Kind::none, {}};
}

void levels(const CLI::App& app, const std::string& path, std::vector<Level>& out) {
  Level level{path, {}, {}, std::nullopt};
  for (const CLI::Option* option : visible_options(app)) {
    if (option->get_positional()) {
      if (!level.argument) level.argument = value_of(app, *option);
      continue;
    }
    level.options.push_back(
        {option_name_list(*option), option->get_description(), takes_value(*option), value_of(app, *option)});
  }
  const auto subcommands = visible_subcommands(app);
  for (const CLI::App* sub : subcommands)
    level.subcommands.push_back({sub->get_name(), sub->get_description()});
  out.push_back(std::move(level));
  for (const CLI::App* sub : subcommands) {
    levels(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), out);
  }
}

std::vector<Level> levels_of(const CLI::App& program) {
  std::vector<Level> all;
  levels(program, "", all);
  return all;
}

std::string sub_path(const Level& level, const Suggestion& sub) {
  return level.path.empty() ? sub.value : level.path + " " + sub.value;
}

// "-W": a one-letter name whose value may follow it with no blank (as in
// -Wno-NOME), for an option whose values are words.
std::vector<std::pair<std::string, const Value*>> attached(const Level& level) {
  std::vector<std::pair<std::string, const Value*>> out;
  for (const auto& option : level.options) {
    if (!option.takes_value || option.value.kind != Kind::words) continue;
    for (const auto& name : option.names) {
      if (name.size() == 2 && name[0] == '-' && name[1] != '-') out.emplace_back(name, &option.value);
    }
  }
  return out;
}

std::vector<std::string> option_words(const Level& level) {
  std::vector<std::string> words;
  for (const auto& option : level.options)
    words.insert(words.end(), option.names.begin(), option.names.end());
  return words;
}

bool has_blank(const std::vector<Suggestion>& words) {
  return std::any_of(words.begin(), words.end(),
                     [](const Suggestion& w) { return w.value.find_first_of(" \t") != std::string::npos; });
}

std::string function_name(const std::string& program) {
  std::string name = "_";
  for (const char c : program) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// 'text' for bash and zsh, safe whatever it holds.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// `a' | 'b'`: one case pattern for several words, in bash and zsh.
std::string patterns(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& word : words) out += (out.empty() ? "" : " | ") + quoted(word);
  return out;
}

// The options whose value is the next word: "compila --linea".
std::vector<std::string> skipped_patterns(const std::vector<Level>& all) {
  std::vector<std::string> skipped;
  for (const Level& level : all) {
    for (const auto& option : level.options) {
      if (!option.takes_value) continue;
      for (const auto& name : option.names) skipped.push_back(level.path + " " + name);
    }
  }
  return skipped;
}

// ------------------------------------------------------------------ bash

std::vector<std::string> values_of(const std::vector<Suggestion>& words) {
  std::vector<std::string> values;
  for (const auto& word : words) values.push_back(word.value);
  return values;
}

// $'a\nb': a word list for compgen -W with IFS set to a line end.
std::string word_list(const std::vector<std::string>& words) {
  std::string out = "$'";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += "\\n";
    for (const char c : words[i]) {
      if (c == '\\' || c == '\'') out += '\\';
      out += c;
    }
  }
  return out + "'";
}

std::string bash_reply(const Value& value, const std::string& indent) {
  switch (value.kind) {
    case Kind::words: {
      // readline quotes the blanks of a word when it is told the words are
      // names of files; the word typed so far is matched without its quoting.
      const std::string filenames =
          has_blank(value.words) ? indent + "compopt -o filenames 2>/dev/null\n" : "";
      return filenames + indent + "COMPREPLY=($(compgen -W " + word_list(values_of(value.words)) +
             " -- \"$bare\"))\n";
    }
    case Kind::folders:
      return indent + "compopt -o filenames 2>/dev/null\n" + indent +
             "COMPREPLY=($(compgen -d -- \"$cur\"))\n";
    case Kind::files:
      return indent + "compopt -o filenames 2>/dev/null\n" + indent +
             "COMPREPLY=($(compgen -f -- \"$cur\"))\n";
    case Kind::none: return indent + "COMPREPLY=()\n";
  }
  return "";
}

// The branches of `case "$command $prev"` in bash and zsh: the value after
// each option, those that complete alike in one branch.
template <typename Reply>
std::string value_branches(const std::vector<Level>& all, Reply reply) {
  std::vector<std::pair<std::string, std::vector<std::string>>> branches;
  for (const Level& level : all) {
    for (const auto& option : level.options) {
      if (!option.takes_value) continue;
      const std::string body = reply(option.value, "            ");
      auto branch =
          std::find_if(branches.begin(), branches.end(), [&](const auto& b) { return b.first == body; });
      if (branch == branches.end()) branch = branches.insert(branches.end(), {body, {}});
      for (const auto& name : option.names) branch->second.push_back(level.path + " " + name);
    }
  }
  std::string values;
  for (const auto& [body, branch_patterns] : branches) {
    values += "        " + patterns(branch_patterns) + ")\n" + body + "            return\n            ;;\n";
  }
  return values;
}

std::string bash_offered(const Level& level) {
  std::string offered = "        " + quoted(level.path) + ")\n";
  offered += "            if [[ $cur == -* ]]; then\n";
  offered += "                COMPREPLY=($(compgen -W " + word_list(option_words(level)) + " -- \"$cur\"))\n";
  for (const auto& [name, value] : attached(level)) {
    offered += fmt::format(
        "                if [[ $cur == {0}* ]]; then\n"
        "                    COMPREPLY+=($(compgen -P {0} -W {1} -- \"${{cur#{0}}}\"))\n"
        "                fi\n",
        name, word_list(values_of(value->words)));
  }
  if (!level.subcommands.empty()) {
    offered += "            else\n" + bash_reply({Kind::words, level.subcommands}, "                ");
  } else if (level.argument) {
    offered += "            else\n" + bash_reply(*level.argument, "                ");
  }
  return offered + "            fi\n            ;;\n";
}

// ------------------------------------------------------------------- zsh

// 'name:meaning' for _describe, whose names end at an unescaped colon.
std::string described(const Suggestion& word) {
  std::string name;
  for (const char c : word.value) {
    if (c == ':' || c == '\\') name += '\\';
    name += c;
  }
  return quoted(word.meaning.empty() ? name : name + ":" + word.meaning);
}

std::string zsh_describe(const std::string& tag, const std::string& what,
                         const std::vector<Suggestion>& words, const std::string& indent) {
  std::string list;
  for (const auto& word : words) list += "\n" + indent + "    " + described(word);
  return fmt::format("{0}local -a {1}=({2}\n{0})\n{0}_describe -t {1} {3} {1}\n", indent, tag, list,
                     quoted(what));
}

std::string zsh_reply(const Value& value, const std::string& indent) {
  switch (value.kind) {
    case Kind::words: return zsh_describe("valori", "valore", value.words, indent);
    case Kind::folders: return indent + "_files -/\n";
    case Kind::files: return indent + "_files\n";
    case Kind::none: return indent + "_message -e valore 'un valore'\n";
  }
  return "";
}

std::vector<Suggestion> option_suggestions(const Level& level) {
  std::vector<Suggestion> words;
  for (const auto& option : level.options) {
    for (const auto& name : option.names) words.push_back({name, option.description});
  }
  return words;
}

std::string zsh_offered(const Level& level) {
  std::string offered = "        " + quoted(level.path) + ")\n";
  offered += "            if [[ $PREFIX == -* ]]; then\n";
  offered += zsh_describe("opzioni", "opzione", option_suggestions(level), "                ");
  for (const auto& [name, value] : attached(level)) {
    // [-]W: the pattern of the name, which compset would take for an option.
    offered += fmt::format("                if compset -P '[{}]{}'; then\n", name[0], name.substr(1));
    offered += zsh_reply(*value, "                    ");
    offered += "                fi\n";
  }
  if (!level.subcommands.empty()) {
    offered += "            else\n" +
               zsh_describe("sottocomandi", "sottocomando", level.subcommands, "                ");
  } else if (level.argument) {
    offered += "            else\n" + zsh_reply(*level.argument, "                ");
  }
  return offered + "            fi\n            ;;\n";
}

// ------------------------------------------------------------------ fish

// 'text' for fish, whose single quotes take \' and \\.
std::string fish_quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// One branch of the function that prints an option's words, with their
// meanings after a tab as fish shows them.
std::string fish_words(std::size_t number, const std::vector<Suggestion>& words) {
  const bool meanings =
      std::any_of(words.begin(), words.end(), [](const Suggestion& w) { return !w.meaning.empty(); });
  std::string branch =
      fmt::format("        case {}\n            printf {}", number, meanings ? "'%s\\t%s\\n'" : "'%s\\n'");
  for (const auto& word : words) {
    branch += " \\\n                " + fish_quoted(word.value);
    if (meanings) branch += " " + fish_quoted(word.meaning);
  }
  return branch + "\n";
}

// What completes a value: fish's arguments after `complete`; an option's
// value (-x: no files, -r: required) or an argument.
std::string fish_value(const Value& value, bool of_option, const std::string& words_function,
                       std::vector<std::string>& lists) {
  const std::string required = of_option ? " -x" : "";
  switch (value.kind) {
    case Kind::words: {
      lists.push_back(fish_words(lists.size() + 1, value.words));
      return fmt::format("{} -a '({} {})'", required, words_function, lists.size());
    }
    case Kind::folders: return required + " -a '(__fish_complete_directories (commandline -ct))'";
    case Kind::files: return of_option ? " -r -F" : " -F";
    case Kind::none: return required;
  }
  return "";
}

// The branches of bash's and zsh's `case` that tell which subcommand the
// words typed so far chose: both shells write them alike.
std::string chosen_branches(const std::vector<Level>& all) {
  std::string chosen;
  for (const Level& level : all) {
    for (const auto& sub : level.subcommands) {
      chosen += fmt::format("            {}) command={} ;;\n", quoted(level.path + " " + sub.value),
                            quoted(sub_path(level, sub)));
    }
  }
  return chosen;
}

}  // namespace

std::string bash_completion(const CLI::App& program) {
  const std::string name = program.get_name();
  const std::vector<Level> all = levels_of(program);

  const std::string chosen = chosen_branches(all);  // the walk over the words already typed
  std::string offered;
  for (const Level& level : all) offered += bash_offered(level);
  const auto skipped = skipped_patterns(all);

  std::string script = fmt::format(
      "# bash completion for {0}                                 -*- shell-script -*-\n"
      "# Made by the build from the command line of {0}; edit that, not this.\n"
      "\n"
      "{1}()\n"
      "{{\n"
      "    local cur=${{COMP_WORDS[COMP_CWORD]}} prev=\n"
      "    ((COMP_CWORD > 0)) && prev=${{COMP_WORDS[COMP_CWORD - 1]}}\n"
      "    # bash splits \"--opzione=valore\" at the \"=\": the value is completed after it.\n"
      "    if [[ $cur == = ]]; then\n"
      "        cur=\n"
      "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
      "        prev=${{COMP_WORDS[COMP_CWORD - 2]}}\n"
      "    fi\n"
      "    # The word as a list of words is matched: without its backslashes and opening quote.\n"
      "    local bare=${{cur//\\\\/}}\n"
      "    bare=${{bare#[\\\"\\']}}\n"
      "    local IFS=$'\\n'\n"
      "\n"
      "    # The subcommand the words before chose; options' values are skipped.\n"
      "    local command= i\n"
      "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "        case \"$command ${{COMP_WORDS[i]}}\" in\n",
      name, function_name(name));
  script += chosen;
  if (!skipped.empty()) {
    script += "            " + patterns(skipped) +
              ")\n"
              "                [[ ${COMP_WORDS[i + 1]} == = ]] && i=$((i + 1))\n"
              "                i=$((i + 1))\n"
              "                ;;\n";
  }
  script +=
      "        esac\n"
      "    done\n"
      "\n"
      "    case \"$command $prev\" in\n";
  script += value_branches(all, bash_reply);
  script +=
      "    esac\n"
      "\n"
      "    case $command in\n";
  script += offered;
  script += "    esac\n}\n";
  script += fmt::format("complete -F {} {}\n", function_name(name), name);
  return script;
}

std::string zsh_completion(const CLI::App& program) {
  const std::string name = program.get_name();
  const std::vector<Level> all = levels_of(program);

  const std::string chosen = chosen_branches(all);
  std::string offered;
  for (const Level& level : all) offered += zsh_offered(level);
  const auto skipped = skipped_patterns(all);

  std::string script = fmt::format(
      "#compdef {0}\n"
      "# zsh completion for {0}\n"
      "# Made by the build from the command line of {0}; edit that, not this.\n"
      "\n"
      "{1}() {{\n"
      "    local prev=${{words[CURRENT - 1]}} command= i\n"
      "\n"
      "    # The subcommand the words before chose; options' values are skipped.\n"
      "    for ((i = 2; i < CURRENT; i++)); do\n"
      "        case \"$command ${{words[i]}}\" in\n",
      name, function_name(name));
  script += chosen;
  if (!skipped.empty()) script += "            " + patterns(skipped) + ") ((i++)) ;;\n";
  script +=
      "        esac\n"
      "    done\n"
      "\n"
      "    # \"--opzione=valore\": the value after the \"=\".\n"
      "    if [[ $PREFIX == --*=* ]] && compset -P '*='; then\n"
      "        prev=${IPREFIX%=}\n"
      "    fi\n"
      "    case \"$command $prev\" in\n";
  script += value_branches(all, zsh_reply);
  script +=
      "    esac\n"
      "\n"
      "    case $command in\n";
  script += offered;
  script += "    esac\n}\n\n";
  script += fmt::format("{0} \"$@\"\n", function_name(name));
  return script;
}

std::string fish_completion(const CLI::App& program) {
  const std::string name = program.get_name();
  const std::string prefix = "_" + function_name(name) + "_";  // __scenario_
  const std::vector<Level> all = levels_of(program);

  std::string chosen;
  for (const Level& level : all) {
    for (const auto& sub : level.subcommands) {
      chosen += fmt::format("            case {}\n                set command {}\n",
                            fish_quoted(level.path + " " + sub.value), fish_quoted(sub_path(level, sub)));
    }
  }
  const auto skipped = skipped_patterns(all);
  if (!skipped.empty()) {
    chosen += "            case";
    for (const auto& pattern : skipped) chosen += " " + fish_quoted(pattern);
    chosen += "\n                set i (math $i + 1)\n";
  }

  std::vector<std::string> lists;
  std::string completions;
  const std::string words_function = prefix + "values";
  for (const Level& level : all) {
    const std::string condition = "-n " + fish_quoted(prefix + "in " + fish_quoted(level.path));
    for (const auto& sub : level.subcommands) {
      completions += fmt::format("complete -c {} {} -a {} -d {}\n", name, condition, fish_quoted(sub.value),
                                 fish_quoted(sub.meaning));
    }
    for (const auto& option : level.options) {
      std::string names;
      for (const auto& n : option.names) {
        names +=
            n.rfind("--", 0) == 0 ? " -l " + fish_quoted(n.substr(2)) : " -s " + fish_quoted(n.substr(1));
      }
      const std::string value =
          option.takes_value ? fish_value(option.value, true, words_function, lists) : "";
      completions += fmt::format("complete -c {} {}{}{} -d {}\n", name, condition, names, value,
                                 fish_quoted(option.description));
    }
    if (level.subcommands.empty() && level.argument && level.argument->kind != Kind::none) {
      completions += fmt::format("complete -c {} {}{}\n", name, condition,
                                 fish_value(*level.argument, false, words_function, lists));
    }
  }

  std::string script = fmt::format(
      "# fish completion for {0}\n"
      "# Made by the build from the command line of {0}; edit that, not this.\n"
      "\n"
      "# The subcommand the words before the cursor chose; options' values are skipped.\n"
      "function {1}command\n"
      "    set -l words (commandline -opc)\n"
      "    set -l command ''\n"
      "    set -l i 2\n"
      "    while test $i -le (count $words)\n"
      "        switch \"$command $words[$i]\"\n",
      name, prefix);
  script += chosen;
  script += fmt::format(
      "        end\n"
      "        set i (math $i + 1)\n"
      "    end\n"
      "    echo $command\n"
      "end\n"
      "\n"
      "function {0}in\n"
      "    set -l command ({0}command)\n"
      "    test \"$command\" = \"$argv[1]\"\n"
      "end\n",
      prefix);
  if (!lists.empty()) {
    script += fmt::format("\n# The words an option's value may be, with what each means.\nfunction {}\n",
                          words_function);
    script += "    switch $argv[1]\n";
    for (const auto& list : lists) script += list;
    script += "    end\nend\n";
  }
  script += fmt::format("\n# Files only where the command line takes them.\ncomplete -c {} -f\n", name);
  script += completions;
  return script;
}

}  // namespace scenario::cli
