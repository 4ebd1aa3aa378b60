// Test support: a text with a piece of it changed, the way most tests make
// a fault from a text that compiles (the built-in ones, a small fixture).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace scenario::testing {

// `testo` with its first `cerca` replaced by `metti`; a failure of the test
// when there is none, since the fault it was to make is not made.
inline std::string sostituisci(std::string testo, std::string_view cerca, std::string_view metti) {
  const auto at = testo.find(cerca);
  EXPECT_NE(at, std::string::npos) << cerca;
  if (at != std::string::npos) testo.replace(at, cerca.size(), metti);
  return testo;
}

// `testo` with every `cerca` replaced by `metti`, none at all included.
inline std::string sostituisci_tutti(std::string testo, std::string_view cerca, std::string_view metti) {
  for (auto at = testo.find(cerca); at != std::string::npos; at = testo.find(cerca, at + metti.size())) {
    testo.replace(at, cerca.size(), metti);
  }
  return testo;
}

}  // namespace scenario::testing
