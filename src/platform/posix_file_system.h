// The file system of a POSIX machine. A locked folder is an open descriptor
// of the folder with flock() on it, so the lock leaves no file behind and
// dies with the process; every operation in it goes through that
// descriptor, so it stays in the folder that was locked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/file_system.h"

namespace scenario::platform {

class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem();
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  std::pair<std::string, std::string> split_path(const std::string& path) const override;
  std::optional<std::string> read_at_most(const std::string& path, std::size_t limit) override;
  std::optional<std::string> read_standard_input(std::size_t limit) override;
  std::optional<int> stream_named(const std::string& path) override;
  void write_stream(int descriptor, const std::string& path, std::string_view bytes) override;
  std::optional<std::string> read_regular_at_most(const std::string& path, std::size_t limit) override;
  std::optional<std::unique_ptr<InputFile>> open_input(const std::string& path, std::size_t limit) override;
  void remove_file(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  FileKind kind(const std::string& path) override;
  std::optional<FileIdentity> identity(const std::string& path, bool follow_link) override;
  void make_folder(const std::string& path) override;

  // Bytes read from files so far, for tests of the bounded reads.
  std::uint64_t bytes_read() const { return bytes_read_; }

  class Lock;

 protected:
  std::unique_ptr<Folder> open_locked_folder(const std::string& path, const LockWaiting& waiting) override;

 private:
  // The folders this process holds, by identity, so a folder locked again
  // while held is not waited for.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<Lock>> held_;
  std::optional<std::string> read_descriptor(int fd, const std::string& path, std::size_t limit,
                                             bool regular_only);

  std::uint64_t bytes_read_ = 0;
};

}  // namespace scenario::platform
