#include "cli/english.h"

#include <map>

namespace scenario::cli {
namespace {

std::map<std::string, std::string>& translations() {
  static std::map<std::string, std::string> recorded;
  return recorded;
}

}  // namespace

std::string testo(const std::string& italian, const std::string& english) {
  translations()[italian] = english;
  return italian;
}

const std::string& english_of(const std::string& italian) {
  const auto found = translations().find(italian);
  if (found == translations().end()) throw NoEnglish(italian);
  return found->second;
}

}  // namespace scenario::cli
