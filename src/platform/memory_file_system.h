// A file system held in memory. The fuzzers compile without touching the
// disk, and tests use it to make any single operation fail, folders and
// their lock included.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace scenario::platform {

class MemoryFileSystem : public FileSystem {
 public:
  enum class Operation {
    lock,          // taking a folder's lock
    make_folder,   // creating a folder
    create,        // creating a temporary file
    write,         // writing a block to a temporary file
    flush,         // flushing a temporary file to the device
    rename,        // renaming a temporary file over its final name
    remove,        // deleting a file
    read,          // reading a file
    flush_folder,  // making a folder's renames durable
  };

  // One operation as it was called: the path it worked on, and the file a
  // person knows it by (the final file, for a temporary one).
  struct Record {
    Operation operation;
    std::string path;
    std::string file;
  };

  std::pair<std::string, std::string> split_path(const std::string& path) const override;
  std::optional<std::string> read_at_most(const std::string& path, std::size_t limit) override;
  // Reads `standard_input`, logged as a read of "-".
  std::optional<std::string> read_standard_input(std::size_t limit) override;
  void remove_file(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  FileKind kind(const std::string& path) override;
  std::optional<FileIdentity> identity(const std::string& path, bool follow_link) override;
  void make_folder(const std::string& path) override;

  // Makes the `occurrence`-th call (counting from 1) of `operation` fail
  // with `reason`. A failed write leaves the first half of its block in the
  // file, as a full disk would.
  void fail(Operation operation, int occurrence, std::string reason = "injected failure");
  // How often each operation has been called so far.
  int count(Operation operation) const;
  // Makes `folder` look held by another run: locking it gives the notice
  // and then times out, or, when `released` is true, gets the lock.
  void held_elsewhere(const std::string& folder, bool released);

  // The next read of `path` finds `bytes`, as if another program had
  // rewritten the file after this one wrote it.
  void rewrite_before_read(const std::string& path, std::string bytes);

  // Whether the file at `path` would survive a crash of the machine with its
  // bytes: they were flushed before the rename that put them there and the
  // folder was flushed after it. A file the test put in files() itself, or
  // none at all, counts as durable.
  bool durable(const std::string& path) const;

  const std::map<std::string, std::string>& files() const { return files_; }
  std::map<std::string, std::string>& files() { return files_; }
  const std::set<std::string>& folders() const { return folders_; }
  std::string standard_input;
  // Every operation in call order.
  const std::vector<Record>& log() const { return log_; }

  class MemoryFolder;

 protected:
  std::unique_ptr<Folder> open_locked_folder(const std::string& path, const LockWaiting& waiting) override;

 private:
  friend class MemoryFolder;
  void enter(Operation operation, const std::string& path, const std::string& file);
  void enter(Operation operation, const std::string& path) { enter(operation, path, path); }

  std::map<std::string, std::string> files_;
  std::set<std::string> folders_;
  std::map<std::string, int> locks_;  // folder -> handles held
  std::map<std::string, bool> held_elsewhere_;
  std::map<std::string, std::string> final_of_;       // temporary -> final file
  std::map<std::string, std::string> rewritten_;      // path -> what its next read finds
  std::set<std::string> flushed_;                     // temporaries flushed since their last write
  std::map<std::string, bool> flushed_when_renamed_;  // final file -> its bytes were flushed
  std::set<std::string> renamed_since_flush_;         // final files whose folder is not flushed since
  void forget(const std::string& path);
  std::vector<Record> log_;
  std::map<Operation, int> counts_;
  int temporaries_ = 0;
  struct Fault {
    Operation operation;
    int occurrence;
    std::string reason;
  };
  std::optional<Fault> fault_;
};

// Every operation, for the tests that make each one fail in turn.
inline constexpr MemoryFileSystem::Operation every_operation[] = {
    MemoryFileSystem::Operation::lock,         MemoryFileSystem::Operation::make_folder,
    MemoryFileSystem::Operation::create,       MemoryFileSystem::Operation::write,
    MemoryFileSystem::Operation::flush,        MemoryFileSystem::Operation::rename,
    MemoryFileSystem::Operation::remove,       MemoryFileSystem::Operation::read,
    MemoryFileSystem::Operation::flush_folder,
};

// The operation's name as FileError::operation() reports it.
const char* operation_name(MemoryFileSystem::Operation operation);

}  // namespace scenario::platform
