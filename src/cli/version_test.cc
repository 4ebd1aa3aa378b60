#include "cli/version.h"

#include <gtest/gtest.h>

#include <regex>

namespace scenario::cli {
namespace {

TEST(Version, NamesTheProgramTheProjectsVersionAndTheCommitIfAny) {
  EXPECT_TRUE(std::regex_match(std::string(project_version()), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")))
      << project_version();
  // A clone gives `git describe`: a commit, or a tag and the commits since,
  // "-dirty" when the sources differ from it.
  EXPECT_TRUE(
      std::regex_match(std::string(commit()), std::regex("([A-Za-z0-9._+/-]*[0-9a-f]{4,}(-dirty)?)?")))
      << commit();
  const std::string atteso = "genera_scenario " + std::string(project_version()) +
                             (commit().empty() ? "" : " (commit " + std::string(commit()) + ")");
  EXPECT_EQ(version_text("genera_scenario"), atteso);
}

}  // namespace
}  // namespace scenario::cli
