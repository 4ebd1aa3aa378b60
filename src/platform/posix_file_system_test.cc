#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace scenario::platform {
namespace {

namespace fs = std::filesystem;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/scenario-fs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    ::chmod(folder_.c_str(), 0755);
    fs::remove_all(folder_);
  }
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }
  std::string folder_;
  PosixFileSystem fs_;
};

mode_t mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

TEST_F(PosixFileSystemTest, ReplaceCutsALongerOldFileAndLeavesNoTemporary) {
  replace_file(fs_, path("Vela_Colle Ombra_linea.dat"), std::string(1000, 'a'));
  replace_file(fs_, path("Vela_Colle Ombra_linea.dat"), "bc");
  EXPECT_EQ(read("Vela_Colle Ombra_linea.dat"), "bc");
  EXPECT_EQ(names(), std::vector<std::string>{"Vela_Colle Ombra_linea.dat"});
}

// Larger than the steps in which write-back is started early, in two parts
// written at once; an unflushed file is replaced whole as well.
TEST_F(PosixFileSystemTest, ALargeFileInTwoPartsAndAnUnflushedOneAreReplacedWhole) {
  std::string prima(3 << 20, '\0'), dopo(5 << 20, '\0');
  for (std::size_t i = 0; i < prima.size(); ++i) prima[i] = static_cast<char>(i * 7);
  for (std::size_t i = 0; i < dopo.size(); ++i) dopo[i] = static_cast<char>(i * 13 + 1);
  // The part is made in place, in the room the sink gives, as the plan's
  // encoder makes its rows; the rest is handed over in pieces.
  replace_files(fs_, {{path("piano.dat"), [&](ByteSink& out) {
                         ByteSink* parte = out.part_at(prima.size());
                         ASSERT_NE(parte, nullptr);
                         constexpr std::size_t pezzo = 100000;
                         for (std::size_t i = 0; i < dopo.size(); i += pezzo) {
                           if (i < prima.size()) out.append(std::string_view(prima).substr(i, pezzo));
                           const auto resto = std::string_view(dopo).substr(i, pezzo);
                           const std::span<char> posto = parte->room(resto.size());
                           ASSERT_GE(posto.size(), resto.size());
                           std::copy(resto.begin(), resto.end(), posto.begin());
                           parte->advance(resto.size());
                         }
                       }}});
  EXPECT_TRUE(read("piano.dat") == prima + dopo);
  replace_files(fs_, {{path("linea.txt"), [](ByteSink& out) { out.append("testo"); }}}, Flush::no);
  EXPECT_EQ(read("linea.txt"), "testo");
  EXPECT_EQ(names(), (std::vector<std::string>{"linea.txt", "piano.dat"}));
}

// A large file's blocks are written from a thread of their own: a write
// that fails there (here past the process's file size limit) still reaches
// the caller as the file's failure, and leaves the old file and no
// temporary.
TEST_F(PosixFileSystemTest, AFailedWriteOfALargeFileLeavesTheOldOne) {
  write("piano.dat", "old");
  const auto ignorato = std::signal(SIGXFSZ, SIG_IGN);
  rlimit prima{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &prima), 0);
  rlimit limite = prima;
  limite.rlim_cur = 5 << 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
  try {
    replace_files(fs_, {{path("piano.dat"), [](ByteSink& out) {
                           const std::string pezzo(100000, 'x');
                           for (int i = 0; i < 100; ++i) out.append(pezzo);
                         }}});
    ADD_FAILURE() << "10 MB written past a limit of 5 MiB";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), path("piano.dat"));
    EXPECT_EQ(error.operation(), "write");
  }
  ::setrlimit(RLIMIT_FSIZE, &prima);
  std::signal(SIGXFSZ, ignorato);
  EXPECT_EQ(read("piano.dat"), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"piano.dat"});
}

TEST_F(PosixFileSystemTest, UnwritableFolderNamesTheFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  ::chmod(folder_.c_str(), 0555);
  try {
    replace_file(fs_, path("x.sim"), "abc");
    FAIL();
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find("x.sim"), std::string::npos);
  }
}

TEST_F(PosixFileSystemTest, AMissingFolderIsNamedWithTheSystemReason) {
  try {
    replace_file(fs_, path("none/x.sim"), "abc");
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.reason(), "No such file or directory");
    EXPECT_EQ(error.path(), path("none"));
  }
}

TEST_F(PosixFileSystemTest, ReadingAMissingFileIsNotFound) {
  try {
    fs_.read_file(path("missing"));
    FAIL();
  } catch (const FileError& error) {
    EXPECT_TRUE(error.not_found());
  }
}

// A name that reaches as far as the system allows still gets a temporary:
// the temporary's name does not grow with it.
TEST_F(PosixFileSystemTest, AFinalNameOf255BytesIsWritten) {
  const std::string name = std::string(251, 'n') + ".dat";
  replace_file(fs_, path(name), "bytes");
  EXPECT_EQ(read(name), "bytes");
  EXPECT_EQ(names(), std::vector<std::string>{name});
}

TEST_F(PosixFileSystemTest, AReplacedFileKeepsItsPermissionBitsAndANewOneTakesTheUmasks) {
  write("kept.sim", "old");
  ::chmod(path("kept.sim").c_str(), 0640);
  write("run.dat", "old");
  ::chmod(path("run.dat").c_str(), 0755);
  replace_files(fs_, {{path("kept.sim"), [](ByteSink& out) { out.append("new"); }},
                      {path("run.dat"), [](ByteSink& out) { out.append("new"); }},
                      {path("fresh.dat"), [](ByteSink& out) { out.append("new"); }}});
  EXPECT_EQ(mode_of(path("kept.sim")) & 07777, 0640u);
  EXPECT_EQ(mode_of(path("run.dat")) & 07777, 0755u);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(mode_of(path("fresh.dat")) & 07777, 0666u & ~mask);
  EXPECT_EQ(read("kept.sim"), "new");
}

TEST_F(PosixFileSystemTest, ALinkAtTheFinalNameIsReplacedAndWhatItPointsToIsLeftAlone) {
  write("victim", "the victim's bytes");
  fs::create_symlink(path("victim"), path("x.sim"));
  replace_file(fs_, path("x.sim"), "new");
  EXPECT_TRUE(S_ISREG(mode_of(path("x.sim"))));
  EXPECT_EQ(read("x.sim"), "new");
  EXPECT_EQ(read("victim"), "the victim's bytes");
}

// What the final name must not be: the refusal comes before any temporary,
// and what stands there stays.
TEST_F(PosixFileSystemTest, AFolderDeviceFifoOrSocketAtTheFinalNameIsRefused) {
  ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path("socket").c_str());
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::vector<std::pair<std::string, std::string>> cases = {
      {"folder", "è una cartella, non un file"},
      {"fifo", "è un dispositivo, una FIFO o un socket, non un file"},
      {"socket", "è un dispositivo, una FIFO o un socket, non un file"}};
  // Only root can make a device; it is the case that matters most then.
  if (::mknod(path("device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
    cases.push_back({"device", "è un dispositivo, una FIFO o un socket, non un file"});
  }
  const auto before = names();
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    const mode_t mode = mode_of(path(name));
    try {
      replace_file(fs_, path(name), "bytes");
      FAIL();
    } catch (const FileError& error) {
      EXPECT_EQ(error.path(), path(name));
      EXPECT_EQ(error.reason(), reason);
    }
    EXPECT_EQ(mode_of(path(name)), mode);
  }
  EXPECT_EQ(names(), before);
  ::close(listening);
}

// A file found by its name is read only when it is a file, and a folder or a
// FIFO is told in the same words as when it stands where a file goes.
TEST_F(PosixFileSystemTest, AFolderOrFifoFoundByNameIsRefusedInTheWordsOfItsKind) {
  ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"folder", "è una cartella, non un file"},
      {"fifo", "è un dispositivo, una FIFO o un socket, non un file"}};
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    for (const bool whole : {false, true}) {
      try {
        if (whole) {
          fs_.read_regular_at_most(path(name), 1024);
        } else {
          fs_.open_input(path(name), 1024);
        }
        FAIL();
      } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path(name));
        EXPECT_EQ(error.reason(), reason);
      }
    }
  }
}

// Things an attacker plants where a temporary might go: at the name an older
// writer used, and at names of the programs' own pattern. None is opened,
// followed or changed; what the links point to stays as it was. (A plain file
// of the pattern is a killed run's left-over; see below.)
TEST_F(PosixFileSystemTest, FilesPlantedAtTemporaryNamesAreNeverOpenedFollowedOrChanged) {
  const std::string final_name = "Vela_Colle Ombra_40318.sim";
  const std::string pattern_name = ".scenario-AAAAAAAAAAAA.tmp";
  const struct {
    std::string name;
    std::string kind;
  } cases[] = {
      {final_name + ".tmp", "link"}, {final_name + ".tmp", "dangling"},   {final_name + ".tmp", "fifo"},
      {final_name + ".tmp", "file"}, {"." + final_name + ".tmp", "link"}, {"." + final_name + ".tmp", "file"},
      {pattern_name, "link"},        {pattern_name, "dangling"},          {pattern_name, "fifo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " (" + c.kind + ")");
    fs::remove_all(folder_);
    ASSERT_TRUE(fs::create_directories(path("elsewhere")));
    write("elsewhere/victim", "the victim's bytes");
    if (c.kind == "link") fs::create_symlink(path("elsewhere/victim"), path(c.name));
    if (c.kind == "dangling") fs::create_symlink(path("elsewhere/created"), path(c.name));
    if (c.kind == "fifo") {
      ASSERT_EQ(::mkfifo(path(c.name).c_str(), 0644), 0);
    }
    if (c.kind == "file") write(c.name, "someone's bytes");
    const auto before = names();

    replace_files(fs_, {{path(final_name), [](ByteSink& out) { out.append("stations"); }},
                        {path("Vela_Colle Ombra_40318.dat"), [](ByteSink& out) { out.append("cells"); }}});

    EXPECT_EQ(read(final_name), "stations");
    EXPECT_EQ(read("elsewhere/victim"), "the victim's bytes");
    EXPECT_FALSE(fs::exists(path("elsewhere/created"))) << "a dangling link was followed";
    const mode_t mode = mode_of(path(c.name));
    if (c.kind == "link" || c.kind == "dangling") {
      EXPECT_TRUE(S_ISLNK(mode));
    } else if (c.kind == "fifo") {
      EXPECT_TRUE(S_ISFIFO(mode));
    } else {
      EXPECT_EQ(read(c.name), "someone's bytes");
    }
    auto expected = before;
    for (const auto& written : {final_name, std::string("Vela_Colle Ombra_40318.dat")}) {
      if (std::find(expected.begin(), expected.end(), written) == expected.end()) expected.push_back(written);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
  }
}

TEST_F(PosixFileSystemTest, ALeftOverTemporaryIsRemovedButALinkOrFifoOfItsPatternStays) {
  write(".scenario-k1lledRunXYZ.tmp", "a killed run's");
  fs::create_symlink("/etc/passwd", path(".scenario-LinkLinkLink.tmp"));
  ASSERT_EQ(::mkfifo(path(".scenario-FifoFifoFifo.tmp").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(path(".scenario-FoldFoldFold.tmp").c_str(), 0755), 0);
  write(".scenario-short.tmp", "not the pattern");
  replace_file(fs_, path("x.dat"), "new");
  EXPECT_EQ(names(),
            (std::vector<std::string>{".scenario-FifoFifoFifo.tmp", ".scenario-FoldFoldFold.tmp",
                                      ".scenario-LinkLinkLink.tmp", ".scenario-short.tmp", "x.dat"}));
}

TEST_F(PosixFileSystemTest, ASecondRunWaitsForTheFolderSaysSoOnceAndTimesOutNamingIt) {
  PosixFileSystem other;
  int notices = 0;
  other.set_lock_waiting({std::chrono::milliseconds(300), [&](const std::string& folder) {
                            EXPECT_EQ(folder, folder_);
                            ++notices;
                          }});
  auto held = fs_.lock_folder(folder_);
  // The same file system takes it again at once.
  EXPECT_FALSE(fs_.lock_folder(folder_)->first());
  try {
    other.lock_folder(folder_);
    FAIL() << "the lock was given twice";
  } catch (const FileError& error) {
    EXPECT_EQ(error.operation(), "lock");
    EXPECT_EQ(error.path(), folder_);
    EXPECT_EQ(error.reason(), "ancora in uso da un'altra esecuzione dopo 300 ms");
  }
  EXPECT_EQ(notices, 1);

  // Released while the other waits: it gets the folder.
  notices = 0;
  other.set_lock_waiting({std::chrono::seconds(20), [&](const std::string&) { ++notices; }});
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    held.reset();
  });
  const auto taken = other.lock_folder(folder_);
  release.join();
  EXPECT_TRUE(taken->first());
  EXPECT_EQ(notices, 1);
}

TEST_F(PosixFileSystemTest, AFileLargerThanTheLimitIsRefusedUnreadEvenWhenSparse) {
  const int fd = ::open(path("sparse.dat").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
  ::close(fd);
  EXPECT_EQ(fs_.read_at_most(path("sparse.dat"), 1000), std::nullopt);
  EXPECT_EQ(fs_.bytes_read(), 0u);
  write("exact.dat", std::string(1000, 'e'));
  EXPECT_EQ(fs_.read_at_most(path("exact.dat"), 1000), std::string(1000, 'e'));
  EXPECT_EQ(fs_.read_at_most(path("exact.dat"), 999), std::nullopt);
}

// A pipe says no size: it is read as a stream, and no further than one byte
// past the limit.
TEST_F(PosixFileSystemTest, APipeIsReadToItsEndButNoFurtherThanTheLimitAndOneByte) {
  // The writer learns that the reader stopped from a failed write.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  for (const std::size_t sent : {std::size_t{70000}, std::size_t{200000}}) {
    SCOPED_TRACE(sent);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
      const std::string bytes(sent, 'p');
      std::size_t done = 0;
      while (done < bytes.size()) {
        const auto n = ::write(ends[1], bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;  // the reader has gone
        done += static_cast<std::size_t>(n);
      }
      ::close(ends[1]);
    });
    PosixFileSystem fs;
    const auto got = fs.read_at_most("/dev/fd/" + std::to_string(ends[0]), 100000);
    ::close(ends[0]);
    writer.join();
    if (sent <= 100000) {
      EXPECT_EQ(got, std::string(sent, 'p'));
    } else {
      EXPECT_EQ(got, std::nullopt);
      EXPECT_EQ(fs.bytes_read(), 100001u);
    }
  }
  std::signal(SIGPIPE, previous);
}

TEST_F(PosixFileSystemTest, AFifoIsReadAsAStream) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  std::thread writer([&] { std::ofstream(path("fifo")) << "lunghezza percorso, 40000\r\n"; });
  EXPECT_EQ(fs_.read_file(path("fifo")), "lunghezza percorso, 40000\r\n");
  writer.join();
}

}  // namespace
}  // namespace scenario::platform
