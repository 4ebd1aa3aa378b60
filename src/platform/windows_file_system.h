// The file system of a Windows machine, through the wide-character API.
// Paths are UTF-8 with backslashes; forward slashes are accepted as well.
#pragma once

#include "platform/file_system.h"

namespace scenario::platform {

class WindowsFileSystem : public FileSystem {
 public:
  void write_file(const std::string& path, std::string_view bytes) override;
  // Replaces `to` and does not return before the rename is on the device.
  void rename_file(const std::string& from, const std::string& to) override;
  void remove_file(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  std::string read_file(const std::string& path) override;
  // Nothing to do: rename_file already waited for the device.
  void sync_folder_of(const std::string& path) override;
  void make_folder(const std::string& path) override;
};

}  // namespace scenario::platform
