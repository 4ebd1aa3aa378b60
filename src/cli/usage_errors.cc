#include "cli/usage_errors.h"

#include <algorithm>

#include <fmt/format.h>

#include "cli/command.h"

namespace scenario::cli {
namespace {

// The commands the words reached, the program first.
std::vector<const CLI::App*> reached(const CLI::App& program) {
  std::vector<const CLI::App*> chain{&program};
  while (!chain.back()->get_subcommands().empty()) chain.push_back(chain.back()->get_subcommands().front());
  return chain;
}

std::string join(const std::vector<std::string>& words, std::string_view separator) {
  std::string joined;
  for (const auto& word : words) {
    if (!joined.empty()) joined += separator;
    joined += word;
  }
  return joined;
}

std::string with_suggestion(std::string message, const std::optional<std::string>& suggestion) {
  if (suggestion) message += fmt::format(": forse \"{}\"?", *suggestion);
  return message;
}

// A word as a message quotes it: a word of any length may come from the
// command line, a message shows its beginning.
std::string shown(const std::string& word) {
  constexpr std::size_t longest = 64;
  if (word.size() <= longest) return word;
  std::size_t cut = longest - 3;
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
  return word.substr(0, cut) + "...";
}

std::string_view without_dashes(std::string_view word) {
  return word.substr(std::min(word.find_first_not_of('-'), word.size()));
}

// Optimal string alignment distance: insertions, deletions, substitutions
// and swaps of neighbours, one edit each.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// How many edits still leave a word recognisable: one in a short word, a
// third of a longer one.
std::size_t edits_allowed(std::string_view candidate) {
  if (candidate.size() >= 6) return candidate.size() / 3;
  return candidate.size() >= 2 ? 1 : 0;
}

std::vector<std::string> option_words(const CLI::App& app) {
  std::vector<std::string> words;
  for (const CLI::Option* option : visible_options(app)) {
    if (option->get_positional()) continue;
    for (const auto& name : option_name_list(*option)) words.push_back(name);
  }
  return words;
}

std::vector<std::string> subcommand_words(const CLI::App& app) {
  std::vector<std::string> words;
  for (const CLI::App* sub : visible_subcommands(app)) words.push_back(sub->get_name());
  return words;
}

// A word no command took, and what it most likely is.
std::string left_over(const CLI::App& app, const std::string& word) {
  if (word.size() > 1 && word[0] == '-' && word != "--") {
    const std::string name = word.substr(0, word.find('='));
    // "scenario compila --version": an option of a command above, given after
    // its subcommand.
    for (const CLI::App* above = app.get_parent(); above != nullptr; above = above->get_parent()) {
      const auto names = option_words(*above);
      if (std::find(names.begin(), names.end(), name) != names.end()) {
        return with_suggestion(fmt::format("opzione sconosciuta \"{}\"", name),
                               command_path(*above) + " " + name);
      }
    }
    return with_suggestion(fmt::format("opzione sconosciuta \"{}\"", shown(name)),
                           nearest(name, option_words(app)));
  }
  if (word != "--" && !visible_subcommands(app).empty() && app.get_subcommands().empty()) {
    return with_suggestion(fmt::format("sottocomando sconosciuto \"{}\"", shown(word)),
                           nearest(word, subcommand_words(app)));
  }
  return fmt::format("argomento inatteso \"{}\"", shown(word));
}

std::string shown_name(const CLI::Option& option) {
  return option.get_positional() ? option.get_name() : option_name_list(option).back();
}

struct Named {
  const CLI::App* app = nullptr;
  const CLI::Option* option = nullptr;
  std::size_t at = std::string::npos;
};

// The options `message` names, in the order it names them; the deepest
// command's options are looked at first.
std::vector<Named> named_options(const std::vector<const CLI::App*>& chain, const std::string& message) {
  std::vector<Named> named;
  for (auto app = chain.rbegin(); app != chain.rend(); ++app) {
    for (const CLI::Option* option : (*app)->get_options()) {
      const std::string name = option->get_name();
      for (std::size_t at = message.find(name); at != std::string::npos; at = message.find(name, at + 1)) {
        const bool starts = at == 0 || message[at - 1] == ' ';
        const std::size_t end = at + name.size();
        const bool ends = end == message.size() || message[end] == ' ' || message[end] == ':';
        if (starts && ends) {
          if (std::none_of(named.begin(), named.end(), [&](const Named& n) { return n.option == option; })) {
            named.push_back({*app, option, at});
          }
          break;
        }
      }
    }
  }
  std::stable_sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return a.at < b.at; });
  return named;
}

std::optional<UsageError> missing(const std::vector<const CLI::App*>& chain) {
  for (const CLI::App* app : chain) {
    for (const CLI::Option* option : app->get_options()) {
      if (!option->get_required() || option->count() != 0) continue;
      return UsageError{app, option->get_positional()
                                 ? fmt::format("manca l'argomento {}", option->get_name())
                                 : fmt::format("manca l'opzione obbligatoria {}", shown_name(*option))};
    }
    if (app->get_require_subcommand_min() > app->get_subcommands().size()) {
      return UsageError{app, fmt::format("manca il sottocomando ({})", join(subcommand_words(*app), ", "))};
    }
  }
  return std::nullopt;
}

std::string value_count(const CLI::Option& option) {
  const std::string what = option.get_positional() ? "l'argomento" : "l'opzione";
  if (option.results().size() > 1) return fmt::format("{} {} è data più volte", what, shown_name(option));
  if (option.results().empty()) return fmt::format("{} {} vuole un valore", what, shown_name(option));
  return fmt::format("numero di valori sbagliato per {}", shown_name(option));
}

std::string unconvertible(const CLI::Option& option) {
  if (option.results().empty()) return fmt::format("valore non valido per {}", shown_name(option));
  return fmt::format("valore non valido per {}: \"{}\"", shown_name(option), shown(option.results().front()));
}

std::string invalid_value(const CLI::Option& option, const std::string& message) {
  const auto values = allowed_values(option);
  if (!values.empty()) {
    std::string given = option.results().empty() ? "" : option.results().front();
    for (const auto& result : option.results()) {
      if (std::find(values.begin(), values.end(), result) == values.end()) {
        given = result;
        break;
      }
    }
    return with_suggestion(fmt::format("valore non ammesso per {}: \"{}\" (ammessi: {})", shown_name(option),
                                       shown(given), join(values, ", ")),
                           nearest(given, values));
  }
  // Our own checks give their reason after the option's name.
  const std::string prefix = option.get_name() + ": ";
  if (message.rfind(prefix, 0) == 0) {
    return fmt::format("valore non valido per {}: {}", shown_name(option), message.substr(prefix.size()));
  }
  return unconvertible(option);
}

}  // namespace

std::optional<std::string> nearest(std::string_view word, const std::vector<std::string>& candidates) {
  const std::string_view core = without_dashes(word);
  std::optional<std::string> best;
  std::size_t best_distance = 0;
  for (const auto& candidate : candidates) {
    const std::string_view candidate_core = without_dashes(candidate);
    // The distance is at least the difference of the lengths: a word much
    // longer than every candidate costs nothing to rule out.
    const std::size_t difference = core.size() > candidate_core.size() ? core.size() - candidate_core.size()
                                                                       : candidate_core.size() - core.size();
    if (difference > edits_allowed(candidate_core)) continue;
    const std::size_t distance = edit_distance(core, candidate_core);
    if (distance > edits_allowed(candidate_core)) continue;
    if (!best || distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  if (best || core.size() < 2) return best;
  std::vector<std::string> begun;
  for (const auto& candidate : candidates) {
    if (without_dashes(candidate).substr(0, core.size()) == core) begun.push_back(candidate);
  }
  if (begun.size() == 1) return begun.front();
  return std::nullopt;
}

UsageError explain(const CLI::App& program, const CLI::ParseError& error) {
  const auto chain = reached(program);
  // A word nobody took is the likeliest cause whatever CLI11 stopped at: a
  // required option is missing when its name was mistyped.
  for (const CLI::App* app : chain) {
    const auto left = app->remaining();
    if (left.empty()) continue;
    // After "--" a word goes back up to the program; it is still one word
    // too many for the subcommand the words chose.
    const bool option = left.front().size() > 1 && left.front()[0] == '-' && left.front() != "--";
    return {option ? app : chain.back(), left_over(*app, left.front())};
  }
  const std::string message = error.what();
  const auto named = named_options(chain, message);
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    if (auto fault = missing(chain)) return *fault;
  }
  if (!named.empty()) {
    const Named& first = named.front();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
      return {first.app, value_count(*first.option)};
    }
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
      return {first.app, invalid_value(*first.option, message)};
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
      return {first.app, unconvertible(*first.option)};
    }
    if (named.size() >= 2 && dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
      return {first.app,
              fmt::format("{} vuole anche {}", shown_name(*first.option), shown_name(*named[1].option))};
    }
    if (named.size() >= 2 && dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
      return {first.app,
              fmt::format("{} e {} si escludono", shown_name(*first.option), shown_name(*named[1].option))};
    }
  }
  return {chain.back(), "riga di comando non valida"};
}

}  // namespace scenario::cli
