// The file system of a POSIX machine.
#pragma once

#include "platform/file_system.h"

namespace scenario::platform {

class PosixFileSystem : public FileSystem {
 public:
  void write_file(const std::string& path, std::string_view bytes) override;
  void rename_file(const std::string& from, const std::string& to) override;
  void remove_file(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  std::string read_file(const std::string& path) override;
  void sync_folder_of(const std::string& path) override;
  void make_folder(const std::string& path) override;
};

}  // namespace scenario::platform
