/*
 * Checks the three folder rules against paths with known answers, without touching a disk. The
 * POSIX and Windows rules run over tables that mix real program folders with near misses, and
 * print the path that fails. The install rule gets a lambda over a fixed set of folders in place
 * of a file system.
 */
#include "platform/installed_programs.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace scenario::platform {
namespace {

// The near misses guard the separator check ("/binari", "/usrx/bin", "/optional"), and the /opt
// rows guard the depth limit: "/opt/scenario/bin" is installed, one level deeper is not.
TEST(InstalledPrograms, ThePosixProgramFoldersAndNoFolderOfOnesOwn) {
  const struct {
    const char* folder;
    bool installed;
  } cases[] = {
      {"/usr/bin", true},
      {"/usr/bin/", true},
      {"/bin", true},
      {"/sbin", true},
      {"/usr/local/bin", true},
      {"/usr/games", true},
      {"/usr/lib/x86_64-linux-gnu", true},
      {"/opt/scenario/bin", true},
      {"/opt", true},
      {"/opt/scenario", true},
      {"/opt/scenario/sbin", true},
      {"/opt/runner/_work/repo/out", false},
      {"/opt/scenario/bin/x", false},
      {"/snap/bin", true},
      {"/usr/src/scenario/build/bin", false},
      {"/usr/local/src/x", false},
      {"/home/anna/scenario", false},
      {"/binari", false},
      {"/usrx/bin", false},
      {"/optional", false},
      {"/", false},
      {"/tmp/bin", false},
      {"/root", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_posix_program_folder(c.folder), c.installed) << c.folder;
}

// Rows vary letter case, slash direction, a trailing separator and the extended-length prefix;
// "C:\\Program Files2\\x" shares only the leading text of a root, and another drive does not
// match.
TEST(InstalledPrograms, WindowsFoldersCompareAsWindowsComparesNames) {
  const std::vector<std::string> system = {"C:\\Windows", "C:\\Program Files", "C:\\Program Files (x86)"};
  const struct {
    const char* folder;
    bool installed;
  } cases[] = {
      {"C:\\Program Files\\scenario-generator", true},
      {"c:/program files/Scenario-Generator/", true},
      {"\\\\?\\C:\\Program Files (x86)\\x", true},
      {"C:\\WINDOWS\\System32", true},
      {"C:\\Program Files", true},
      {"C:\\Program Files2\\x", false},
      {"C:\\Users\\anna\\scenario-generator-0.1.0-win64", false},
      {"D:\\Program Files\\x", false},
      {"C:\\", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_under_windows_folders(c.folder, system), c.installed) << c.folder;
  EXPECT_FALSE(is_under_windows_folders("C:\\x", {""}));
}

TEST(InstalledPrograms, ABinFolderBesideTheInstallsDocumentsIsAnInstall) {
  const std::set<std::string> folders = {"/home/anna/.local/share/doc/scenario-generator",
                                         "D:\\strumenti\\share\\doc\\scenario-generator"};
  // Compares whole strings, so the rule must build the documents' path with exactly the platform's
  // separators to be found.
  const auto exists = [&](const std::string& path) { return folders.count(path) > 0; };
  EXPECT_TRUE(is_install_bin_folder("/home/anna/.local/bin", '/', exists));
  EXPECT_TRUE(is_install_bin_folder("/home/anna/.local/bin/", '/', exists));
  EXPECT_FALSE(is_install_bin_folder("/home/anna/.local/sbin", '/', exists));
  EXPECT_FALSE(is_install_bin_folder("/home/anna/bin", '/', exists));
  // A bare "bin" has no parent part in its text, so the rule answers false without asking
  // `exists`.
  EXPECT_FALSE(is_install_bin_folder("bin", '/', exists));
  EXPECT_TRUE(is_install_bin_folder("D:\\strumenti\\bin", '\\', exists));
}

}  // namespace
}  // namespace scenario::platform
