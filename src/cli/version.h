// The version the programs report. The project's version is set in the top
// CMakeLists.txt; the commit is the clone's `git describe` at build time, and
// absent when the sources are not a git clone (a release's source archive).
#pragma once

#include <string>
#include <string_view>

namespace scenario::cli {

// "0.1.0"
std::string_view project_version();

// "3e1bc6a", "3e1bc6a-dirty", or empty.
std::string_view commit();

// Where a person learns about the programs: the build's SCENARIO_SITO.
std::string_view information_uri();

// "scenario 0.1.0 (commit 3e1bc6a)", or "scenario 0.1.0" without a commit.
std::string version_text(std::string_view program);

}  // namespace scenario::cli
