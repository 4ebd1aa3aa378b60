#include "platform/file_system.h"

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"

namespace scenario::platform {
namespace {

using Op = MemoryFileSystem::Operation;

TEST(ReplaceFile, WritesWholeContentAndLeavesNoTemporary) {
  MemoryFileSystem fs;
  fs.files()["/d/a.txt"] = std::string(100, 'x');
  replace_file(fs, "/d/a.txt", "new");
  EXPECT_EQ(fs.files().at("/d/a.txt"), "new");
  EXPECT_EQ(fs.files().size(), 1u);
}

class ReplaceFileFault : public ::testing::TestWithParam<Op> {};

TEST_P(ReplaceFileFault, OldFileStaysWholeAndTemporaryIsGone) {
  MemoryFileSystem fs;
  fs.files()["/d/a.txt"] = "old content";
  fs.fail(GetParam(), 1, "No space left on device");
  try {
    replace_file(fs, "/d/a.txt", "the new content");
    FAIL() << "no failure reported";
  } catch (const FileError& error) {
    EXPECT_EQ(error.reason(), "No space left on device");
    EXPECT_NE(error.path().find("/d/a.txt"), std::string::npos);
  }
  EXPECT_EQ(fs.files().at("/d/a.txt"), "old content");
  EXPECT_EQ(fs.files().count(temporary_path_for("/d/a.txt")), 0u);
}

INSTANTIATE_TEST_SUITE_P(EachOperation, ReplaceFileFault,
                         ::testing::Values(Op::create, Op::write, Op::flush, Op::rename),
                         [](const auto& info) { return std::string(operation_name(info.param)); });

}  // namespace
}  // namespace scenario::platform
