#include "platform/file_system.h"

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"

namespace scenario::platform {
namespace {

using Op = MemoryFileSystem::Operation;
using Files = std::map<std::string, std::string>;

FileToWrite text(std::string path, std::string bytes) {
  return {std::move(path), [bytes = std::move(bytes)](ByteSink& out) { out.append(bytes); }};
}

std::vector<std::string> temporaries_in(const MemoryFileSystem& fs) {
  std::vector<std::string> found;
  for (const auto& [path, _] : fs.files()) {
    if (is_temporary_name(fs.split_path(path).second)) found.push_back(path);
  }
  return found;
}

TEST(TemporaryName, OnlyThePatternWithTwelveLettersOrDigitsIsOne) {
  EXPECT_TRUE(is_temporary_name(".scenario-Ab3dEf7hIj0L.tmp"));
  for (const char* name :
       {".scenario-Ab3dEf7hIj0.tmp", ".scenario-Ab3dEf7hIj0LM.tmp", ".scenario-Ab3dEf7h/j0L.tmp",
        ".scenario-Ab3dEf7hIj0L.tmpx", "scenario-Ab3dEf7hIj0L.tmp", "Vela_Colle Ombra_40318.sim.tmp",
        ".scenario-Ab3dEf7hIj0L.sim"}) {
    EXPECT_FALSE(is_temporary_name(name)) << name;
  }
}

TEST(ReplaceFiles, EveryFileIsWrittenAndFlushedBeforeTheFirstRenameAndEachFolderFlushedOnce) {
  MemoryFileSystem fs;
  fs.files()["/d/a.txt"] = std::string(100, 'x');
  replace_files(fs, {text("/d/a.txt", "new a"), text("/d/b.txt", "new b"), text("/e/c.txt", "new c")});
  EXPECT_EQ(fs.files(), (Files{{"/d/a.txt", "new a"}, {"/d/b.txt", "new b"}, {"/e/c.txt", "new c"}}));

  const auto& log = fs.log();
  const auto first_rename =
      std::find_if(log.begin(), log.end(), [](const auto& r) { return r.operation == Op::rename; });
  ASSERT_NE(first_rename, log.end());
  EXPECT_EQ(std::count_if(log.begin(), first_rename, [](const auto& r) { return r.operation == Op::flush; }),
            3);
  EXPECT_EQ(std::count_if(first_rename, log.end(), [](const auto& r) { return r.operation == Op::create; }),
            0);
  EXPECT_EQ(fs.count(Op::rename), 3);
  EXPECT_EQ(fs.count(Op::flush_folder), 2);
  // Both folders are held from before the first temporary to the end.
  EXPECT_EQ(log.front().operation, Op::lock);
  EXPECT_EQ(log.back().operation, Op::flush_folder);
}

// Each operation of replacing a set of three files fails in turn: before the
// first rename every old file stays and no temporary does; a failed rename
// leaves the earlier files new and the later ones old.
struct SetFault {
  const char* name;
  Op operation;
  int occurrence;
  const char* named;  // the path the failure must name
  int new_files;      // how many of a.txt, b.txt, c.txt end up new
};

class ReplaceFilesFault : public ::testing::TestWithParam<SetFault> {};

TEST_P(ReplaceFilesFault, OldFilesStayWholeAndNoTemporaryIsLeft) {
  const auto& fault = GetParam();
  MemoryFileSystem fs;
  const Files old = {{"/d/a.txt", "old a"}, {"/d/b.txt", "old b"}, {"/d/c.txt", "old c"}};
  fs.files() = old;
  fs.fail(fault.operation, fault.occurrence, "No space left on device");
  try {
    replace_files(fs, {text("/d/a.txt", "new a"), text("/d/b.txt", "new b"), text("/d/c.txt", "new c")});
    FAIL() << "no failure reported";
  } catch (const FileError& error) {
    EXPECT_EQ(error.reason(), "No space left on device");
    EXPECT_EQ(error.path(), fault.named);
  }
  EXPECT_EQ(temporaries_in(fs), std::vector<std::string>{});
  int renewed = 0;
  for (const auto& [path, bytes] : old) {
    ASSERT_EQ(fs.files().count(path), 1u) << path;
    const bool is_new = fs.files().at(path) == "new" + bytes.substr(3);
    EXPECT_TRUE(is_new || fs.files().at(path) == bytes) << path;
    renewed += is_new;
  }
  EXPECT_EQ(renewed, fault.new_files);
}

INSTANTIATE_TEST_SUITE_P(EachStep, ReplaceFilesFault,
                         ::testing::Values(SetFault{"lock", Op::lock, 1, "/d", 0},
                                           SetFault{"create_first", Op::create, 1, "/d/a.txt", 0},
                                           SetFault{"create_last", Op::create, 3, "/d/c.txt", 0},
                                           SetFault{"write_second", Op::write, 2, "/d/b.txt", 0},
                                           SetFault{"flush_first", Op::flush, 1, "/d/a.txt", 0},
                                           SetFault{"flush_last", Op::flush, 3, "/d/c.txt", 0},
                                           SetFault{"rename_first", Op::rename, 1, "/d/a.txt", 0},
                                           SetFault{"rename_second", Op::rename, 2, "/d/b.txt", 1},
                                           SetFault{"flush_folder", Op::flush_folder, 1, "/d", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceFiles, AnEncoderThatThrowsLeavesTheOldFilesAndNoTemporary) {
  MemoryFileSystem fs;
  fs.files() = {{"/d/a.txt", "old a"}, {"/d/b.txt", "old b"}};
  const FileToWrite failing{"/d/b.txt", [](ByteSink& out) {
                              out.append("half of b");
                              throw std::length_error("a text longer than its length field");
                            }};
  EXPECT_THROW(replace_files(fs, {text("/d/a.txt", "new a"), failing}), std::length_error);
  EXPECT_EQ(fs.files(), (Files{{"/d/a.txt", "old a"}, {"/d/b.txt", "old b"}}));
}

TEST(ReplaceFiles, AFileArrivesInBoundedBlocksWhateverPiecesItIsMadeOf) {
  MemoryFileSystem fs;
  constexpr std::size_t size = 10 << 20;
  replace_files(fs, {{"/d/big.dat", [](ByteSink& out) {
                        for (std::size_t i = 0; i < size / 10; ++i) out.append("0123456789");
                        out.append(std::string(3 * write_block, 'x'));  // one large piece
                      }}});
  EXPECT_EQ(fs.files().at("/d/big.dat").size(), size + 3 * write_block);
  // Small pieces are gathered into blocks; nothing is gathered whole.
  EXPECT_GE(fs.count(Op::write), static_cast<int>(size / write_block));
  EXPECT_LE(fs.count(Op::write), static_cast<int>(size / write_block) + 3);
}

// A file made in two parts at once: the part goes to its place in the
// temporary, in blocks, while the bytes before it arrive.
TEST(ReplaceFiles, AFileMadeInTwoPartsHoldsBothInPlace) {
  MemoryFileSystem fs;
  const std::string prima = std::string(write_block + 7, 'a');
  const std::string dopo = std::string(2 * write_block + 3, 'b');
  replace_files(fs, {{"/d/two.dat", [&](ByteSink& out) {
                        ByteSink* parte = out.part_at(prima.size());
                        ASSERT_NE(parte, nullptr);
                        EXPECT_EQ(out.part_at(1), nullptr);  // one part at most
                        for (std::size_t i = 0; i < dopo.size(); i += 1000) {
                          parte->append(std::string_view(dopo).substr(i, 1000));
                          if (i < prima.size()) out.append(std::string_view(prima).substr(i, 1000));
                        }
                      }}});
  EXPECT_EQ(fs.files().at("/d/two.dat"), prima + dopo);
  EXPECT_LE(fs.count(Op::write), 6);
}

TEST(ReplaceFiles, OneFileNamedTwiceIsRefusedBeforeAnythingIsWritten) {
  MemoryFileSystem fs;
  EXPECT_THROW(replace_files(fs, {text("/d/a.txt", "1"), text("/d/a.txt", "2")}), FileError);
  EXPECT_TRUE(fs.files().empty());
  EXPECT_TRUE(fs.log().empty());
}

TEST(ReplaceFiles, AFolderAtTheFinalNameIsRefusedAndNothingIsWritten) {
  MemoryFileSystem fs;
  fs.make_folder("/d/a.txt");
  try {
    replace_file(fs, "/d/a.txt", "new");
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), "/d/a.txt");
    EXPECT_EQ(error.reason(), "è una cartella, non un file");
  }
  EXPECT_TRUE(fs.files().empty());
}

// A set of two steps, a.txt, then b.txt and c.txt together: one flush of the
// folder for the whole set, every file durable once renamed.
TEST(FileSet, StepsAreWrittenAtOnceAndRenamedTogetherWithOneFlushOfTheFolder) {
  MemoryFileSystem fs;
  FileSet set(fs);
  set.add({text("/d/a.txt", "new a")});
  EXPECT_EQ(temporaries_in(fs).size(), 1u);
  set.add({text("/d/b.txt", "new b"), text("/d/c.txt", "new c")});
  EXPECT_EQ(temporaries_in(fs).size(), 3u);
  EXPECT_EQ(fs.count(Op::flush), 0);
  set.commit();
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(fs.files(), (Files{{"/d/a.txt", "new a"}, {"/d/b.txt", "new b"}, {"/d/c.txt", "new c"}}));
  for (const auto& [path, _] : fs.files()) EXPECT_TRUE(fs.durable(path)) << path;
  EXPECT_EQ(fs.count(Op::flush), 3);
  EXPECT_EQ(fs.count(Op::flush_folder), 1);
  EXPECT_EQ(fs.count(Op::lock), 1);
}

TEST(FileSet, UnflushedFilesAreRenamedWholeButNeverFlushed) {
  MemoryFileSystem fs;
  replace_files(fs, {text("/d/a.txt", "new a")}, Flush::no);
  EXPECT_EQ(fs.files(), (Files{{"/d/a.txt", "new a"}}));
  EXPECT_FALSE(fs.durable("/d/a.txt"));
  EXPECT_EQ(fs.count(Op::flush), 0);
  EXPECT_EQ(fs.count(Op::flush_folder), 0);
  EXPECT_EQ(fs.count(Op::rename), 1);
}

TEST(FileSet, ASetDroppedUncommittedLeavesTheOldFilesAndNoTemporary) {
  MemoryFileSystem fs;
  fs.files()["/d/a.txt"] = "old a";
  {
    FileSet set(fs);
    set.add({text("/d/a.txt", "new a"), text("/d/b.txt", "new b")});
  }
  EXPECT_EQ(fs.files(), (Files{{"/d/a.txt", "old a"}}));
}

// Each operation of that set fails in turn: the step that fails and the
// later ones keep their old files, the earlier steps are replaced and
// durable, and no temporary is left.
struct StepFault {
  const char* name;
  Op operation;
  int occurrence;
  const char* named;
  std::vector<std::string> new_files;
  bool durable;  // whether the new files are
};

class FileSetFault : public ::testing::TestWithParam<StepFault> {};

TEST_P(FileSetFault, EarlierStepsAreReplacedAndTheRestStayAsTheyWere) {
  const auto& fault = GetParam();
  MemoryFileSystem fs;
  const Files old = {{"/d/a.txt", "old a"}, {"/d/b.txt", "old b"}, {"/d/c.txt", "old c"}};
  fs.files() = old;
  fs.fail(fault.operation, fault.occurrence, "No space left on device");
  std::vector<std::string> named;
  {
    FileSet set(fs);
    for (const auto& step :
         {std::vector<FileToWrite>{text("/d/a.txt", "new a")},
          std::vector<FileToWrite>{text("/d/b.txt", "new b"), text("/d/c.txt", "new c")}}) {
      try {
        set.add(step);
      } catch (const FileError& error) {
        named.push_back(error.path());
      }
    }
    try {
      set.commit();
    } catch (const FileError& error) {
      named.push_back(error.path());
    }
  }
  EXPECT_EQ(named, std::vector<std::string>{fault.named});
  EXPECT_EQ(temporaries_in(fs), std::vector<std::string>{});
  std::vector<std::string> renewed;
  for (const auto& [path, bytes] : old) {
    ASSERT_EQ(fs.files().count(path), 1u) << path;
    if (fs.files().at(path) == bytes) continue;
    EXPECT_EQ(fs.files().at(path), "new" + bytes.substr(3)) << path;
    EXPECT_EQ(fs.durable(path), fault.durable) << path;
    renewed.push_back(path);
  }
  EXPECT_EQ(renewed, fault.new_files);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, FileSetFault,
    ::testing::Values(
        StepFault{"create_in_second_step", Op::create, 2, "/d/b.txt", {"/d/a.txt"}, true},
        StepFault{"write_in_second_step", Op::write, 3, "/d/c.txt", {"/d/a.txt"}, true},
        StepFault{"flush_of_first_step", Op::flush, 1, "/d/a.txt", {}, true},
        StepFault{"flush_in_second_step", Op::flush, 3, "/d/c.txt", {"/d/a.txt"}, true},
        StepFault{"rename_in_second_step", Op::rename, 2, "/d/b.txt", {"/d/a.txt"}, true},
        StepFault{"flush_folder", Op::flush_folder, 1, "/d", {"/d/a.txt", "/d/b.txt", "/d/c.txt"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LockFolder, TheFirstLockRemovesLeftOverTemporariesAndNothingElse) {
  MemoryFileSystem fs;
  fs.files() = {{"/d/.scenario-Ab3dEf7hIj0L.tmp", "killed run"},
                {"/e/.scenario-Ab3dEf7hIj0L.tmp", "another folder"},
                {"/d/x.sim.tmp", "someone's"},
                {"/d/.scenario-short.tmp", "someone's"}};
  {
    const auto held = fs.lock_folder("/d");
    EXPECT_EQ(fs.files().count("/d/.scenario-Ab3dEf7hIj0L.tmp"), 0u);
    fs.files()["/d/.scenario-000000000099.tmp"] = "being written";
    // Taken again while held: the run's own temporaries are left alone.
    const auto again = fs.lock_folder("/d");
    EXPECT_FALSE(again->first());
    EXPECT_EQ(fs.files().count("/d/.scenario-000000000099.tmp"), 1u);
  }
  EXPECT_EQ(fs.files().size(), 4u);
  EXPECT_EQ(fs.files().count("/e/.scenario-Ab3dEf7hIj0L.tmp"), 1u);
}

}  // namespace
}  // namespace scenario::platform
