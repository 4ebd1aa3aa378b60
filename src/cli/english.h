// The English of the command lines' texts, for the English manual pages and
// the package's description. The programs speak Italian; each text of a
// command tree is written in both languages side by side where the tree is
// built, and the Italian goes into the tree:
//
//   comando.add_option("--linea", o.linea, cli::testo("Il testo della linea", "The route text"));
//
// The English page is the Italian one translated: made from the same tree,
// it asks english_of() for every text, and a text without its English stops
// the build (documenti_cli) naming it.
#pragma once

#include <stdexcept>
#include <string>

namespace scenario::cli {

// Records `english` as the English of `italian` and returns `italian`.
std::string testo(const std::string& italian, const std::string& english);

// The English recorded for `italian`; a NoEnglish when there is none.
const std::string& english_of(const std::string& italian);

class NoEnglish : public std::runtime_error {
 public:
  explicit NoEnglish(const std::string& italian)
      : std::runtime_error("no English for the text \"" + italian + "\"") {}
};

// The language a page or a text is made in.
enum class Language { italian, english };

// `italian` in `language`.
inline std::string in_language(const std::string& italian, Language language) {
  return language == Language::italian || italian.empty() ? italian : english_of(italian);
}

}  // namespace scenario::cli
