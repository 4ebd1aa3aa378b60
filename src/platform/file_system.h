// The file system as the generator and the tool see it, behind an interface
// so tests can substitute a fake that fails any one operation.
//
// Every file the programs write replaces its final name through a temporary
// file of their own in the same folder (see replace_files), inside a folder
// they hold locked for the whole replacement.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scenario::platform {

// A file operation that the system refused. `path` names the file, `reason`
// is the system's own explanation ("No space left on device").
class FileError : public std::runtime_error {
 public:
  FileError(std::string operation, std::string path, std::string reason);
  const std::string& operation() const { return operation_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }
  // True when the file did not exist (reading or deleting a missing file).
  bool not_found() const { return not_found_; }
  FileError& mark_not_found() {
    not_found_ = true;
    return *this;
  }

 private:
  std::string operation_;
  std::string path_;
  std::string reason_;
  bool not_found_ = false;
};

// What stands at a name, seen without following a symbolic link.
enum class FileKind {
  missing,
  regular,
  link,    // a symbolic link (or another reparse point), whatever it points to
  folder,  // a directory
  other,   // a device, a FIFO or a socket
};

// Why a file of this kind is not read or replaced as a file ("è una
// cartella, non un file"); nullptr for a kind that is.
const char* refusal_of(FileKind kind);

// Which file a path reaches, so two spellings of one file can be told apart.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Temporary files are named ".scenario-" + 12 letters and digits drawn at
// random + ".tmp": short whatever the final name, and recognisable, so a
// later run can remove what a killed one left.
inline constexpr std::string_view temporary_prefix = ".scenario-";
inline constexpr std::string_view temporary_suffix = ".tmp";
inline constexpr std::size_t temporary_random_length = 12;
bool is_temporary_name(std::string_view name);

// The temporary a file is being written to. Its bytes reach the device only
// through finish(); dropping it unfinished closes it and leaves the name for
// its folder to remove.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // The temporary's name in its folder, and its whole path for messages.
  virtual const std::string& name() const = 0;
  virtual const std::string& path() const = 0;
  virtual void write(std::string_view bytes) = 0;
  // Whether write_at() may be used: bytes placed at an offset beyond those
  // write() has reached, which write() then fills up to.
  virtual bool writes_at_offsets() const { return false; }
  virtual void write_at(std::uint64_t offset, std::string_view bytes) {
    (void)offset;
    (void)bytes;
    throw std::logic_error("write_at on a file written in order");
  }
  // Whether the blocks of a large file are best written from a thread of
  // their own while the next ones are made, where handing bytes to the
  // system costs about as much as making them. write() and write_at() are
  // then called from that thread, one call at a time.
  virtual bool writes_behind() const { return false; }
  // Starts writing the bytes back to the device without waiting for it, so
  // the flushes of a set of files overlap.
  virtual void start_flush() = 0;
  // Flushes the bytes to the device and closes the file.
  virtual void finish() = 0;
  // Closes the file without waiting for the device, for a file nobody keeps
  // (see Flush::no); where that is not to be had, the same as finish().
  virtual void close() { finish(); }
};

// A folder this process holds locked against every other run of the
// programs; the lock goes with the last handle of the folder. The names are
// plain names in the folder, and no operation follows a link at them.
class Folder {
 public:
  virtual ~Folder() = default;
  virtual const std::string& path() const = 0;
  // The folder's path joined with `name`, for messages.
  virtual std::string path_of(const std::string& name) const = 0;
  virtual FileKind kind(const std::string& name) = 0;
  // Every name in the folder.
  virtual std::vector<std::string> names() = 0;
  // Creates a new temporary file that no other file stood at, with the
  // permission bits of the regular file at `replacing` if there is one, else
  // those a new file gets.
  virtual std::unique_ptr<OutputFile> create_temporary(const std::string& replacing) = 0;
  // Renames the finished temporary `temporary` over `name`, replacing what
  // stands there (a link is replaced, not followed).
  virtual void rename(const std::string& temporary, const std::string& name) = 0;
  virtual void remove(const std::string& name) = 0;
  // Makes the renames and removals in the folder durable.
  virtual void flush() = 0;
  // True for the handle that took the lock, false for one taken while this
  // process already held it.
  virtual bool first() const = 0;
};

// How long a run waits for a folder another run holds, and what it says
// when it starts waiting.
struct LockWaiting {
  std::chrono::milliseconds timeout = std::chrono::seconds(60);
  std::function<void(const std::string& folder)> notice;
};

// The reason of a lock that was not given in time.
std::string lock_timeout_reason(std::chrono::milliseconds timeout);

// Description texts are read whole; above this they are refused unread.
inline constexpr std::size_t largest_text = std::size_t{256} << 20;

// A file opened for reading at offsets, so that a reader of a large file
// holds only the pieces it is looking at. The file may change under it: a
// reader checks what it reads as it would any input.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Its size when opened.
  virtual std::uint64_t size() const = 0;
  // Up to `size` bytes from `offset` into `buffer`; fewer only at the end.
  virtual std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};
// Bytes already in memory, read as a file.
std::unique_ptr<InputFile> input_from_bytes(std::string bytes);

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Locks the folder at `path` for this process; waits for another run that
  // holds it, calling the notice once, and throws a FileError naming the
  // folder when the wait passes the timeout. The handle that takes the lock
  // first removes the temporaries that killed runs left in the folder
  // (regular files of the temporaries' pattern; nothing else).
  std::unique_ptr<Folder> lock_folder(const std::string& path);
  void set_lock_waiting(LockWaiting waiting) { waiting_ = std::move(waiting); }

  // The folder that holds `path` and the name in it.
  virtual std::pair<std::string, std::string> split_path(const std::string& path) const = 0;
  // The bytes at `path`, read until its end: a pipe or another stream as
  // well as a file. nullopt when there are more than `limit` bytes: a file
  // whose size says so is not read at all, a stream no further than
  // limit + 1 bytes.
  virtual std::optional<std::string> read_at_most(const std::string& path, std::size_t limit) = 0;
  // The same for a file the program found by its name, which must be a
  // regular file (through a link): a folder, a FIFO, a device or a socket
  // there is a FileError naming it, told without waiting for a writer.
  virtual std::optional<std::string> read_regular_at_most(const std::string& path, std::size_t limit) {
    return read_at_most(path, limit);
  }

  // The file at `path`, found by its name, for reading at offsets; nullopt
  // when it holds more than `limit` bytes. Like read_regular_at_most, it must
  // be a regular file. This default reads the file whole, for the file
  // systems whose files are in memory anyway.
  virtual std::optional<std::unique_ptr<InputFile>> open_input(const std::string& path, std::size_t limit);
  // The same, with a text's limit; more is a FileError.
  std::string read_file(const std::string& path);
  // The standard input, read as read_at_most reads a stream; a file system
  // without one throws a FileError.
  virtual std::optional<std::string> read_standard_input(std::size_t limit);
  // The descriptor of this process that `path` names as a stream:
  // "/dev/stdout" 1, "/dev/stderr" 2, "/dev/fd/N" and "/proc/self/fd/N" N,
  // and a link that leads, through links, to one of these names. nullopt
  // for any other path: a link to a file or a device is no stream, and is
  // replaced like any other name. Only systems with such names have them.
  virtual std::optional<int> stream_named(const std::string& path) {
    (void)path;
    return std::nullopt;
  }
  // Writes `bytes` to the open descriptor `descriptor`, which `path` named,
  // as a stream: where it stands, nothing replaced or truncated.
  virtual void write_stream(int descriptor, const std::string& path, std::string_view bytes);
  virtual void remove_file(const std::string& path) = 0;
  // True for a regular file (through a link).
  virtual bool file_exists(const std::string& path) = 0;
  virtual FileKind kind(const std::string& path) = 0;
  // The file `path` reaches, following a link at its end or not; nullopt
  // when nothing is there.
  virtual std::optional<FileIdentity> identity(const std::string& path, bool follow_link) = 0;
  // Creates the folder and those above it that are missing.
  virtual void make_folder(const std::string& path) = 0;

 protected:
  virtual std::unique_ptr<Folder> open_locked_folder(const std::string& path, const LockWaiting& waiting) = 0;

 private:
  LockWaiting waiting_;
};

// Bytes are handed to a temporary file in blocks of this size; the room a
// file's sink gives is at most this.
inline constexpr std::size_t write_block = std::size_t{256} << 10;

// Where an encoder puts a file's bytes, chunk by chunk as it makes them, so a
// large file never has to stand whole in memory.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void append(std::string_view bytes) = 0;
  // Room for at least `at_least` bytes inside the sink's own buffer, for an
  // encoder that makes its bytes in place instead of handing them over to be
  // copied; advance(n) then takes the first n of them. The room holds until
  // the next call on the sink. Empty when the sink has no such buffer (or
  // `at_least` is above write_block), and the caller then uses append().
  virtual std::span<char> room(std::size_t at_least) {
    (void)at_least;
    return {};
  }
  virtual void advance(std::size_t bytes) { (void)bytes; }
  // For a file made in two parts at once: the sink for its bytes from
  // `offset` on (counted from its first byte), after which this sink takes
  // exactly the bytes before `offset`. nullptr when the bytes can only come
  // in order, and the caller then makes them in order. One part at most.
  virtual ByteSink* part_at(std::uint64_t offset) {
    (void)offset;
    return nullptr;
  }
};

// A ByteSink that keeps everything, for tests and for callers that want the
// bytes themselves.
class StringSink : public ByteSink {
 public:
  void append(std::string_view bytes) override { bytes_.append(bytes); }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// One file of a set: its final path and what writes its content.
struct FileToWrite {
  std::string path;
  std::function<void(ByteSink&)> write;
};

// Whether the files of a set are flushed to the device. Flush::no is for
// files the run reads back and deletes itself moments later (the generator's
// description texts): they still go through a new temporary and a rename,
// so no reader ever sees half of one, but neither they nor their folder are
// flushed, and a crash of the machine may leave one short or missing.
enum class Flush { yes, no };

// Files replaced together, in steps. Each add() writes its files to new
// temporaries in their own folders at once and starts their write-back;
// commit() flushes every temporary to the device before the first rename,
// renames them in the order they were added and flushes each folder once,
// so a set costs one flush of its folder however many steps made it. The
// folders stay locked from the first add() that names them to the end of
// commit(). Each final name must be missing, a regular file or a link
// (anything else is refused).
//
// The files of one step reach their names all or none: a step that fails
// in add() leaves no temporary, and the steps added before it stay in the
// set. A file that cannot be flushed in commit() drops its step and the
// later ones, and the earlier steps are still replaced. A failed rename
// leaves the files renamed before it new, and the rest old. Failures throw
// a FileError naming the final file (or the folder, for its lock and its
// flush), after the set has done what it still could. Dropping a set removes
// every temporary it has not renamed.
class FileSet {
 public:
  explicit FileSet(FileSystem& fs, Flush flush = Flush::yes);
  ~FileSet();
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  void add(const std::vector<FileToWrite>& files);
  // The same, the files joining the last step: they reach their names with
  // it, all or none, and a failure here drops that whole step.
  void add_to_last_step(const std::vector<FileToWrite>& files);
  void commit();
  bool empty() const { return steps_.empty(); }

 private:
  struct Piece;
  void add(const std::vector<FileToWrite>& files, bool to_last_step);
  void remove_temporaries(std::size_t from_step);

  FileSystem& fs_;
  Flush flush_;
  std::map<std::string, std::unique_ptr<Folder>> folders_;
  std::vector<std::vector<Piece>> steps_;
  std::set<std::string> paths_;
};

// Replaces every file of `files` as one set: a FileSet of one step.
void replace_files(FileSystem& fs, const std::vector<FileToWrite>& files, Flush flush = Flush::yes);

// One file, the same way.
void replace_file(FileSystem& fs, const std::string& path, std::string_view bytes);

}  // namespace scenario::platform
