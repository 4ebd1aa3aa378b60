#include "cli/completion.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "cli/command.h"

namespace scenario::cli {
namespace {

enum class Kind { words, folders, files, none };

struct Value {
  Kind kind;
  std::vector<std::string> words;
};

Value value_of(const CLI::Option& option) {
  auto words = allowed_values(option);
  if (!words.empty()) return {Kind::words, std::move(words)};
  const std::string placeholder = value_placeholder(option);
  if (placeholder.find("CARTELLA") != std::string::npos) return {Kind::folders, {}};
  // A value the program did not name is most often a path.
  if (placeholder.find("FILE") != std::string::npos || placeholder == "TESTO") return {Kind::files, {}};
  return {Kind::none, {}};
}

// 'text', safe whatever it holds.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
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

std::string reply(const Value& value, const std::string& indent) {
  switch (value.kind) {
    case Kind::words:
      return indent + "COMPREPLY=($(compgen -W " + word_list(value.words) + " -- \"$cur\"))\n";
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

struct Level {
  std::string path;  // "" for the program, "compila", "a b" below
  const CLI::App* app;
};

void levels(const CLI::App& app, const std::string& path, std::vector<Level>& out) {
  out.push_back({path, &app});
  for (const CLI::App* sub : visible_subcommands(app)) {
    levels(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), out);
  }
}

std::string function_name(const std::string& program) {
  std::string name = "_";
  for (const char c : program) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// `a' | 'b'`: one case pattern for several words.
std::string patterns(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& word : words) out += (out.empty() ? "" : " | ") + quoted(word);
  return out;
}

}  // namespace

std::string bash_completion(const CLI::App& program) {
  const std::string name = program.get_name();
  const std::string function = function_name(name);
  std::vector<Level> all;
  levels(program, "", all);

  std::string chosen;                // the walk over the words already typed
  std::string values;                // the value after an option
  std::string offered;               // what the current word may be
  std::vector<std::string> skipped;  // options whose value is the next word
  for (const Level& level : all) {
    for (const CLI::App* sub : visible_subcommands(*level.app)) {
      const std::string sub_path = level.path.empty() ? sub->get_name() : level.path + " " + sub->get_name();
      chosen += fmt::format("            {}) command={} ;;\n", quoted(level.path + " " + sub->get_name()),
                            quoted(sub_path));
    }
    std::vector<std::string> option_words;
    std::vector<std::pair<std::string, Value>> with_value;
    std::optional<Value> argument;
    for (const CLI::Option* option : visible_options(*level.app)) {
      if (option->get_positional()) {
        if (!argument) argument = value_of(*option);
        continue;
      }
      for (const auto& word : option_name_list(*option)) {
        option_words.push_back(word);
        if (takes_value(*option)) with_value.emplace_back(level.path + " " + word, value_of(*option));
      }
    }
    for (const auto& [pattern, value] : with_value) skipped.push_back(pattern);
    // Options whose values complete alike share one branch.
    std::vector<std::pair<std::string, std::vector<std::string>>> branches;
    for (const auto& [pattern, value] : with_value) {
      const std::string body = reply(value, "            ");
      auto branch =
          std::find_if(branches.begin(), branches.end(), [&](const auto& b) { return b.first == body; });
      if (branch == branches.end()) {
        branches.push_back({body, {pattern}});
      } else {
        branch->second.push_back(pattern);
      }
    }
    for (const auto& [body, branch_patterns] : branches) {
      values +=
          "        " + patterns(branch_patterns) + ")\n" + body + "            return\n            ;;\n";
    }
    offered += "        " + quoted(level.path) + ")\n";
    offered += "            if [[ $cur == -* ]]; then\n";
    offered += "                COMPREPLY=($(compgen -W " + word_list(option_words) + " -- \"$cur\"))\n";
    const auto subcommands = visible_subcommands(*level.app);
    if (!subcommands.empty()) {
      std::vector<std::string> names;
      for (const CLI::App* sub : subcommands) names.push_back(sub->get_name());
      offered += "            else\n" + reply({Kind::words, names}, "                ");
    } else if (argument) {
      offered += "            else\n" + reply(*argument, "                ");
    }
    offered += "            fi\n            ;;\n";
  }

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
      "    local IFS=$'\\n'\n"
      "\n"
      "    # The subcommand the words before chose; options' values are skipped.\n"
      "    local command= i\n"
      "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "        case \"$command ${{COMP_WORDS[i]}}\" in\n",
      name, function);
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
  script += values;
  script +=
      "    esac\n"
      "\n"
      "    case $command in\n";
  script += offered;
  script += "    esac\n}\n";
  script += fmt::format("complete -F {} {}\n", function, name);
  return script;
}

}  // namespace scenario::cli
