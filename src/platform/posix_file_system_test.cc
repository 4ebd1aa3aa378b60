#include "platform/posix_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace scenario::platform {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/scenario-fs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
  PosixFileSystem fs_;
};

TEST_F(PosixFileSystemTest, ReplaceCutsALongerOldFile) {
  const std::string path = folder_ + "/Vela_Colle Ombra_linea.dat";
  replace_file(fs_, path, std::string(1000, 'a'));
  replace_file(fs_, path, "bc");
  EXPECT_EQ(fs_.read_file(path), "bc");
  EXPECT_FALSE(std::filesystem::exists(temporary_path_for(path)));
}

TEST_F(PosixFileSystemTest, UnwritableFolderNamesTheFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  ::chmod(folder_.c_str(), 0555);
  try {
    replace_file(fs_, folder_ + "/x.sim", "abc");
    FAIL();
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find("x.sim"), std::string::npos);
  }
  ::chmod(folder_.c_str(), 0755);
}

TEST_F(PosixFileSystemTest, MissingFolderIsReportedWithTheSystemReason) {
  try {
    replace_file(fs_, folder_ + "/none/x.sim", "abc");
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.reason(), "No such file or directory");
    EXPECT_NE(error.path().find("/none/x.sim"), std::string::npos);
  }
}

TEST_F(PosixFileSystemTest, ReadingAMissingFileIsNotFound) {
  try {
    fs_.read_file(folder_ + "/missing");
    FAIL();
  } catch (const FileError& error) {
    EXPECT_TRUE(error.not_found());
  }
}

}  // namespace
}  // namespace scenario::platform
