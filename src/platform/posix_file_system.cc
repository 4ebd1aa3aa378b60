/*
 * Implements the file system on POSIX calls. A folder is opened once, and its handle resolves
 * names relative to that descriptor, so they still reach the same folder if its path is renamed
 * meanwhile. Output goes to an exclusively created temporary, which finish() flushes, rename()
 * puts over the final name and a folder flush makes lasting. Handles of one folder share a single
 * flock() per process, released with the last of them. Reads stop at a byte limit and answer
 * nullopt beyond it, while failed calls become a FileError with the path and the system's reason.
 */
#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/random.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace scenario::platform {
namespace {

// Takes the error as a value, so a caller that must tidy up first can save errno before another
// call overwrites it.
FileError system_error(const char* operation, const std::string& path, int error) {
  FileError failure(operation, path, std::strerror(error));
  if (error == ENOENT) failure.mark_not_found();
  return failure;
}

// Closes a descriptor on every path out of a function.
class Descriptor {
 public:
  // -1 stands for no descriptor, and the destructor then closes nothing.
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // Taking over leaves the other at -1, so exactly one object closes the descriptor.
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Hands ownership to the caller, who must now close the descriptor.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

FileKind kind_of(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return FileKind::regular;
  // Seen only when the information was taken without following links; after a plain stat() this
  // test cannot be true.
  if (S_ISLNK(info.st_mode)) return FileKind::link;
  if (S_ISDIR(info.st_mode)) return FileKind::folder;
  return FileKind::other;
}

std::string join(const std::string& folder, const std::string& name) {
  // A folder that ends in a slash gets no second one: "/" and "a" give "/a".
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Letters and digits from the system's random source.
std::string random_part() {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[temporary_random_length];
  bool filled = false;
#ifdef __linux__
  // A short answer counts as none, and all the bytes are then drawn from random_device.
  filled = ::getrandom(bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes);
#endif
  if (!filled) {
    std::random_device device;
    for (auto& b : bytes) b = static_cast<unsigned char>(device());
  }
  std::string part;
  // 248 is the largest multiple of 62 below 256: no letter is likelier.
  for (unsigned char b : bytes) {
    // 256 is 4 times 62 plus 8, so the bytes 248 to 255 would give the first eight letters a fifth
    // chance; they are drawn again.
    while (b >= 248) {
      std::random_device device;
      b = static_cast<unsigned char>(device());
    }
    part += alphabet[b % 62];
  }
  return part;
}

// write() goes on from the descriptor's position, while write_at() uses pwrite(), which leaves
// that position alone, so each keeps its own progress marks. Destroying the object without
// finish() or close() closes the descriptor silently and leaves the temporary in the folder.
class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(Descriptor fd, std::string name, std::string path)
      : fd_(std::move(fd)), name_(std::move(name)), path_(std::move(path)) {}

  const std::string& name() const override { return name_; }
  const std::string& path() const override { return path_; }

  void write(std::string_view bytes) override {
    // The system may take fewer bytes than offered: if 4096 of 10000 are accepted, the next turn
    // offers the other 5904.
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
      if (written < 0) {
        // A signal arrived before anything was written, so the same bytes are offered again.
        if (errno == EINTR) continue;
        throw system_error("write", path_, errno);
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
      written_ += static_cast<std::uint64_t>(written);
    }
    // A large file goes to the device while the rest of it is being made,
    // so that finish() waits only for its tail.
    if (written_ - started_ >= early_flush) {
      // With a step of 1 MiB, blocks of 400 KiB start nothing until the third, which hands over
      // all 1200 KiB as one range.
      start_range(started_, written_ - started_);
      started_ = written_;
    }
  }

  bool writes_at_offsets() const override { return true; }
  bool writes_behind() const override { return true; }

  void write_at(std::uint64_t offset, std::string_view bytes) override {
    // The first offset written at becomes the start of the one part that is tracked.
    if (!part_) part_ = Part{offset, offset};
    while (!bytes.empty()) {
      const ssize_t written = ::pwrite(fd_.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (written < 0) {
        if (errno == EINTR) continue;
        throw system_error("write", path_, errno);
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
      offset += static_cast<std::uint64_t>(written);
    }
    // `offset` is now the end of this block. The maximum keeps a block written further back from
    // pulling the mark back, which would make the unsigned difference below wrap around.
    part_->written = std::max(part_->written, offset);
    if (part_->written - part_->started >= early_flush) {
      start_range(part_->started, part_->written - part_->started);
      part_->started = part_->written;
    }
  }

  void start_flush() override {
    // From 0 to the end covers the bytes of both write() and write_at().
    start_range(0, 0);
    started_ = written_;
  }

  // fsync() must come before close(), as closing alone does not put the bytes on the device. An
  // error here means that the temporary must not be renamed over the final file.
  void finish() override {
    if (::fsync(fd_.get()) != 0) throw system_error("flush", path_, errno);
    close();
  }

  // Releases before closing, so the destructor does not close the same number again even when
  // close() fails. Call it once and not after finish(): a second call would pass -1 and throw.
  void close() override {
    if (::close(fd_.release()) != 0) throw system_error("close", path_, errno);
  }

 private:
  static constexpr std::uint64_t early_flush = std::uint64_t{1} << 20;

  // Only a head start (0 bytes: to the end): finish() waits for the bytes
  // and reports failures.
  void start_range(std::uint64_t from, std::uint64_t bytes) {
#ifdef __linux__
    ::sync_file_range(fd_.get(), static_cast<off_t>(from), static_cast<off_t>(bytes), SYNC_FILE_RANGE_WRITE);
#else
    (void)from;
    (void)bytes;
#endif
  }

  Descriptor fd_;
  std::string name_;
  std::string path_;
  std::uint64_t written_ = 0;
  std::uint64_t started_ = 0;  // bytes whose write-back has been started
  // The part written at an offset, if any: how far it has been written and
  // how far its write-back has been started.
  struct Part {
    std::uint64_t written, started;
  };
  std::optional<Part> part_;
};

// A block of many megabytes is asked for the system's large pages where it
// has them: reading a plan of 20 MB into small ones costs a fault for every
// 4 KiB, more than the read itself.
void ask_for_large_pages(std::string& block) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t large_page = std::uintptr_t{2} << 20;
  // From 4 MiB up, a block holds at least one whole aligned large page wherever it starts.
  if (block.capacity() < 2 * large_page) return;
  // The start is rounded up and the end down, to stay inside the block: 5 MiB beginning at address
  // 3 MiB gives the range from 4 to 8 MiB.
  const auto start = (reinterpret_cast<std::uintptr_t>(block.data()) + large_page - 1) & ~(large_page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block.data()) + block.capacity()) & ~(large_page - 1);
  // The result is ignored because this is only advice; the block works the same with small pages.
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)block;
#endif
}

}  // namespace

// The lock on one folder, shared by every handle of it in this process.
class PosixFileSystem::Lock {
 public:
  explicit Lock(Descriptor fd) : fd_(std::move(fd)) {}
  ~Lock() {
    // Runs before the member closes the descriptor. A flock() belongs to the open file, so
    // unlocking releases it even if a forked child still holds a copy of the descriptor, where
    // closing alone would not.
    if (fd_.get() >= 0) ::flock(fd_.get(), LOCK_UN);
  }

 private:
  Descriptor fd_;
};

namespace {

// Names are resolved against `fd_`; full paths are put together only for messages and for the
// callers. `lock_` is held just to keep the shared lock alive, and is null on a file system that
// has no locks.
class PosixFolder : public Folder {
 public:
  PosixFolder(std::string path, Descriptor fd, std::shared_ptr<PosixFileSystem::Lock> lock, bool first)
      : path_(std::move(path)), fd_(std::move(fd)), lock_(std::move(lock)), first_(first) {}

  const std::string& path() const override { return path_; }
  std::string path_of(const std::string& name) const override { return join(path_, name); }
  bool first() const override { return first_; }

  FileKind kind(const std::string& name) override {
    struct stat info {};
    // Does not follow a link, so one is reported as a link even when its target is gone.
    if (::fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return kind_of(info);
    if (errno == ENOENT) return FileKind::missing;
    throw system_error("inspect", path_of(name), errno);
  }

  std::vector<std::string> names() override {
    std::vector<std::string> names;
    // Opened anew rather than duplicated: closedir() closes this descriptor, and a duplicate would
    // share its reading position with `fd_`, so a second listing could start at the end.
    const int copy = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) throw system_error("list", path_, errno);
    DIR* listing = ::fdopendir(copy);
    if (listing == nullptr) {
      // The stream was not made, so the descriptor is still ours to close, and errno is saved
      // before that can change it.
      const int error = errno;
      ::close(copy);
      throw system_error("list", path_, error);
    }
    while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
    ::closedir(listing);
    // Nothing is filtered out: subfolders and the entries "." and ".." are in the list as well.
    return names;
  }

  std::unique_ptr<OutputFile> create_temporary(const std::string& replacing) override {
    // A replaced file keeps its permission bits; a new one gets what the
    // umask leaves of 0666, as any new file.
    struct stat old {};
    const bool keep_mode =
        ::fstatat(fd_.get(), replacing.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    // O_EXCL with O_NOFOLLOW: whatever stands at the name, a link above all,
    // is never opened; another name is drawn instead.
    for (int attempt = 0;; ++attempt) {
      std::string name = std::string(temporary_prefix) + random_part() + std::string(temporary_suffix);
      Descriptor fd(::openat(fd_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             keep_mode ? 0600 : 0666));
      if (fd.get() < 0) {
        // Attempts 0 to 99 try again, so 101 names are drawn before a taken name becomes an error.
        // Other errors are reported at once.
        if (errno == EEXIST && attempt < 100) continue;
        throw system_error("create", path_of(name), errno);
      }
      // The file began as 0600, so nobody else could open it before it got the old file's bits.
      // fchmod() is not subject to the umask, and the mask 0777 leaves out set-user-ID and the
      // like.
      if (keep_mode && ::fchmod(fd.get(), old.st_mode & 0777) != 0) {
        const int error = errno;
        ::unlinkat(fd_.get(), name.c_str(), 0);
        throw system_error("create", path_of(name), error);
      }
      std::string path = path_of(name);
      return std::make_unique<PosixOutputFile>(std::move(fd), std::move(name), std::move(path));
    }
  }

  // Both names are in one folder, so the system swaps the file in a single step: a reader finds
  // the old file or the new one, not a mixture. The change itself lasts through a crash only after
  // flush().
  void rename(const std::string& temporary, const std::string& name) override {
    if (::renameat(fd_.get(), temporary.c_str(), fd_.get(), name.c_str()) != 0) {
      throw system_error("rename", path_of(name), errno);
    }
  }

  void remove(const std::string& name) override {
    if (::unlinkat(fd_.get(), name.c_str(), 0) != 0) throw system_error("delete", path_of(name), errno);
  }

  void flush() override {
    // Some file systems cannot flush a folder and say so with EINVAL.
    if (::fsync(fd_.get()) != 0 && errno != EINVAL) throw system_error("flush folder", path_, errno);
  }

 private:
  std::string path_;
  Descriptor fd_;
  std::shared_ptr<PosixFileSystem::Lock> lock_;
  bool first_;
};

}  // namespace

PosixFileSystem::PosixFileSystem() = default;
PosixFileSystem::~PosixFileSystem() = default;

// Repeated slashes count as one: "a//b" gives "a" and "b", and "/b" gives "/" and "b". A path that
// ends in a slash has an empty name: "a/b/" gives "a/b" and "".
std::pair<std::string, std::string> PosixFileSystem::split_path(const std::string& path) const {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  const auto end = path.find_last_not_of('/', slash);
  if (end == std::string::npos) return {"/", path.substr(slash + 1)};
  return {path.substr(0, end + 1), path.substr(slash + 1)};
}

std::unique_ptr<Folder> PosixFileSystem::open_locked_folder(const std::string& path,
                                                            const LockWaiting& waiting) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) throw system_error("lock", path, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw system_error("lock", path, errno);
  // Device and inode identify the folder itself, so different spellings of its path, or a link to
  // it, find the same lock.
  const std::pair<std::uint64_t, std::uint64_t> key{info.st_dev, info.st_ino};
  // This must come before flock(): a second lock through a new descriptor conflicts with the first
  // even within one process, which would then wait for itself until the timeout. Later handles
  // share the lock and are not the first.
  if (auto held = held_[key].lock()) return std::make_unique<PosixFolder>(path, std::move(fd), held, false);

  // The lock has a descriptor of its own because it may outlive the handle that took it, as long
  // as another handle shares it.
  Descriptor lock_fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lock_fd.get() < 0) throw system_error("lock", path, errno);
  const auto start = std::chrono::steady_clock::now();
  bool noticed = false;
  bool locked = false;
  while (!locked) {
    // Asks without blocking, so that the loop can give the notice and keep to the timeout.
    if (::flock(lock_fd.get(), LOCK_EX | LOCK_NB) == 0) {
      locked = true;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EWOULDBLOCK) {
      // Checked only after a failed attempt, so a timeout of zero still tries once. The steady
      // clock is not disturbed when the system's time is changed.
      if (std::chrono::steady_clock::now() - start >= waiting.timeout) {
        throw FileError("lock", path, lock_timeout_reason(waiting.timeout));
      }
      if (!noticed && waiting.notice) waiting.notice(path);
      // Set even without a notice function, so the notice is given at most once for each wait.
      noticed = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EBADF) {
      // A file system without locks (some network ones): the temporaries are
      // still exclusive, only the runs are no longer kept apart, so no
      // left-overs are removed either.
      return std::make_unique<PosixFolder>(path, std::move(fd), nullptr, false);
    } else {
      throw system_error("lock", path, errno);
    }
  }
  auto lock = std::make_shared<Lock>(std::move(lock_fd));
  // The map holds a weak reference, so it does not keep the folder locked: when the last handle
  // goes, the lock is released and the entry yields null.
  held_[key] = lock;
  return std::make_unique<PosixFolder>(path, std::move(fd), std::move(lock), true);
}

namespace {

// A regular file read with pread(), so its readers share no position.
class PosixInput : public InputFile {
 public:
  // The byte count belongs to the file system that opened the file, so an input must not outlive
  // it.
  PosixInput(Descriptor fd, std::string path, std::uint64_t size, std::uint64_t& bytes_read)
      : fd_(std::move(fd)), path_(std::move(path)), size_(size), bytes_read_(bytes_read) {}
  std::uint64_t size() const override { return size_; }
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t total = 0;
    while (total < size) {
      const ssize_t got =
          ::pread(fd_.get(), buffer + total, size - total, static_cast<off_t>(offset + total));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw system_error("read", path_, errno);
      }
      // The end of the file: asking for 100 bytes at offset 950 of a 1000-byte file returns 50. A
      // short result therefore means the end, not an interrupted read.
      if (got == 0) break;
      total += static_cast<std::size_t>(got);
      bytes_read_ += static_cast<std::uint64_t>(got);
    }
    return total;
  }

 private:
  Descriptor fd_;
  std::string path_;
  std::uint64_t size_;
  std::uint64_t& bytes_read_;
};

}  // namespace

std::optional<std::unique_ptr<InputFile>> PosixFileSystem::open_input(const std::string& path,
                                                                      std::size_t limit) {
  // Opening a FIFO for reading waits for a writer, unless it does not block.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) throw system_error("read", path, errno);
  struct stat info {};
  // Looks at the open descriptor and not at the path, so the file that is judged is the file that
  // will be read.
  if (::fstat(fd.get(), &info) != 0) throw system_error("read", path, errno);
  if (S_ISDIR(info.st_mode)) throw FileError("read", path, refusal_of(FileKind::folder));
  if (!S_ISREG(info.st_mode)) throw FileError("read", path, refusal_of(FileKind::other));
  // Taken once at opening; size() does not follow a file that grows or shrinks later.
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > limit) return std::nullopt;
  return std::make_unique<PosixInput>(std::move(fd), path, size, bytes_read_);
}

// Accepts pipes and devices too, refusing only folders, so opening a FIFO here waits for its
// writer.
std::optional<std::string> PosixFileSystem::read_at_most(const std::string& path, std::size_t limit) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw system_error("read", path, errno);
  return read_descriptor(fd.get(), path, limit, false);
}

std::optional<std::string> PosixFileSystem::read_standard_input(std::size_t limit) {
  // Descriptor 0 is borrowed and stays open; "-" is only its name in messages.
  return read_descriptor(0, "-", limit, false);
}

std::optional<std::string> PosixFileSystem::read_regular_at_most(const std::string& path, std::size_t limit) {
  // Opening a FIFO for reading waits for a writer, unless it does not block.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) throw system_error("read", path, errno);
  // Other kinds are refused before the first read, so the non-blocking mode does not affect how
  // the bytes arrive.
  return read_descriptor(fd.get(), path, limit, true);
}

// The size from fstat() serves only to refuse early and to choose the first block. Reading goes on
// to the real end, so a file that grows past the limit meanwhile is still caught by the count in
// the loop. The descriptor stays the caller's to close.
std::optional<std::string> PosixFileSystem::read_descriptor(int fd, const std::string& path,
                                                            std::size_t limit, bool regular_only) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw system_error("read", path, errno);
  if (S_ISDIR(info.st_mode)) throw FileError("read", path, refusal_of(FileKind::folder));
  if (regular_only && !S_ISREG(info.st_mode)) throw FileError("read", path, refusal_of(FileKind::other));
  // A file says its size; a pipe or a device is read to its end.
  if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > limit) return std::nullopt;
  // A file the size it says goes into one block with room for the byte that
  // finds its end, so it is never moved; a stream into blocks joined once at
  // its end, so it never takes more than twice its size, and that briefly.
  constexpr std::size_t stream_block = std::size_t{1} << 20;
  const bool sized = S_ISREG(info.st_mode);
  std::vector<std::string> blocks;
  std::size_t total = 0;
  for (;;) {
    if (blocks.empty() || blocks.back().size() == blocks.back().capacity()) {
      // The block is added before the argument is worked out, so a size of 1 means that this is
      // the first. A file of 100 bytes asks for 101: the spare byte lets the next read find the
      // end without a new block.
      blocks.emplace_back().reserve(blocks.size() == 1 && sized ? static_cast<std::size_t>(info.st_size) + 1
                                                                : stream_block);
      // Done before any byte is stored, since the advice matters when the pages are first touched.
      ask_for_large_pages(blocks.back());
    }
    std::string& block = blocks.back();
    const std::size_t at = block.size();
    // Never more than one byte past the limit.
    const std::size_t wanted = std::min({stream_block, limit + 1 - total, block.capacity() - at});
    // Grows the block to give read() real memory, then cuts it back to what arrived. It stays
    // within the capacity, so the bytes do not move.
    block.resize(at + wanted);
    const ssize_t got = ::read(fd, block.data() + at, wanted);
    // After an error this takes the block back to `at`, so an interrupted read starts again at the
    // same place.
    block.resize(at + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw system_error("read", path, errno);
    }
    bytes_read_ += static_cast<std::uint64_t>(got);
    total += static_cast<std::size_t>(got);
    // The request was for at least one byte, so 0 can only mean the end.
    if (got == 0) break;
    // With a limit of 10 and 10 bytes read, one more byte is asked for: if it comes, the total of
    // 11 is refused, and if not, the 10 are returned.
    if (total > limit) return std::nullopt;
  }
  if (blocks.size() == 1) return std::move(blocks.front());
  std::string bytes;
  bytes.reserve(total);
  for (auto& block : blocks) {
    bytes += block;
    // Swapping with an empty string frees the block at once, where clear() would keep its memory
    // until the end.
    std::string().swap(block);
  }
  return bytes;
}

namespace {

// The descriptor a stream's own name stands for; nullopt for another name.
std::optional<int> descriptor_named(std::string_view name) {
  if (name == "/dev/stdout") return 1;
  if (name == "/dev/stderr") return 2;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!name.starts_with(folder)) continue;
    const auto number = name.substr(folder.size());
    // Nine digits at most keep the number within an int, as 999999999 still fits.
    if (number.empty() || number.size() > 9) return std::nullopt;
    int descriptor = 0;
    for (const char c : number) {
      if (c < '0' || c > '9') return std::nullopt;
      descriptor = descriptor * 10 + (c - '0');
    }
    return descriptor;
  }
  return std::nullopt;
}

}  // namespace

// Follows links one at a time and checks the name at each step, because a stream's name may itself
// be a link: a link to "/dev/stdout" must give 1 before the walk goes on to whatever that points
// at.
std::optional<int> PosixFileSystem::stream_named(const std::string& path) {
  std::string name = path;
  // As many links as the system itself follows.
  for (int links = 0; links <= 40; ++links) {
    if (const auto descriptor = descriptor_named(name)) return descriptor;
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
    // Links under /proc may report a size of 0, so 255 is assumed for them. The extra byte shows
    // whether the target fitted.
    std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t got = ::readlink(name.c_str(), target.data(), target.size());
    // readlink() does not say when it cuts a target short, so a completely filled buffer is taken
    // as cut and given up.
    if (got <= 0 || static_cast<std::size_t>(got) >= target.size()) return std::nullopt;
    std::string next(target.data(), static_cast<std::size_t>(got));
    // A relative target counts from the folder of the link: "/tmp/a" pointing to "b" leads to
    // "/tmp/b".
    if (next.front() != '/') next = join(split_path(name).first, next);
    name = std::move(next);
  }
  return std::nullopt;
}

// Writes to a descriptor it does not own, so it neither flushes nor closes it. If it throws, part
// of the bytes may already be out.
void PosixFileSystem::write_stream(int descriptor, const std::string& path, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throw system_error("write", path, errno);
    // Without this, a descriptor that keeps accepting nothing would hold the loop forever.
    if (written == 0) throw FileError("write", path, "nulla è stato scritto");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PosixFileSystem::remove_file(const std::string& path) {
  // Deletes a link itself and not the file it points to.
  if (::unlink(path.c_str()) != 0) throw system_error("delete", path, errno);
}

// Follows links, and any failure counts as no file, unlike kind(), which reports a link as such
// and throws on unexpected errors.
bool PosixFileSystem::file_exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileKind PosixFileSystem::kind(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return kind_of(info);
  // ENOTDIR means that a part of the path before the name is not a folder, so nothing can exist
  // there.
  if (errno == ENOENT || errno == ENOTDIR) return FileKind::missing;
  throw system_error("inspect", path, errno);
}

// Two paths name the same file when device and inode both agree. Any failure gives nullopt, so no
// answer does not prove that the file is absent.
std::optional<FileIdentity> PosixFileSystem::identity(const std::string& path, bool follow_link) {
  struct stat info {};
  const int result = follow_link ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (result != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Makes the missing parents first: for "a/b/c" it makes "a", then "a/b", then the folder itself. A
// link to a folder counts as that folder, because stat() follows it.
void PosixFileSystem::make_folder(const std::string& path) {
  if (path.empty()) return;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return;
    throw FileError("create folder", path, "esiste e non è una cartella");
  }
  const std::string parent = split_path(path).first;
  // "." and "/" end the recursion, as does a path that is its own parent.
  if (parent != path && parent != "." && parent != "/") make_folder(parent);
  // Another run may make the folder between stat() and mkdir(), so EEXIST is not an error here.
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
    throw system_error("create folder", path, errno);
  }
}

}  // namespace scenario::platform
