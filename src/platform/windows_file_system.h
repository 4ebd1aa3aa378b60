// The file system of a Windows machine, through the wide-character API.
// Paths are UTF-8 with backslashes; forward slashes are accepted as well. A
// path too long for the plain form reaches the system in the extended-length
// form (extended_length_path.h); messages name it as it was given.
//
// A folder's lock is a named mutex of the session, named after the folder's
// volume and file index, so it leaves no file behind and is given up when
// the process ends however it ends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/file_system.h"

namespace scenario::platform {

class WindowsFileSystem : public FileSystem {
 public:
  WindowsFileSystem();
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  std::pair<std::string, std::string> split_path(const std::string& path) const override;
  std::optional<std::string> read_at_most(const std::string& path, std::size_t limit) override;
  std::optional<std::string> read_standard_input(std::size_t limit) override;
  void remove_file(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  FileKind kind(const std::string& path) override;
  std::optional<FileIdentity> identity(const std::string& path, bool follow_link) override;
  void make_folder(const std::string& path) override;

  class Lock;

 protected:
  std::unique_ptr<Folder> open_locked_folder(const std::string& path, const LockWaiting& waiting) override;

 private:
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<Lock>> held_;
};

}  // namespace scenario::platform
