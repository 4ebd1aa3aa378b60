// The console form of the platform: the window is a line on standard error,
// the message box prints its text there, the program's folder is the folder
// of the running executable. A line that cannot be written ends the program
// with status 3: the window at once, before any work, a report at the end.
#pragma once

#include "platform/platform.h"
#include "platform/posix_file_system.h"
#include "platform/standard_output.h"

namespace scenario::platform {

class ConsolePlatform : public Platform {
 public:
  ConsolePlatform();

  void show_window(const WindowSpec& window) override;
  int message_box(std::string_view text) override;
  void report(std::string_view text) override;
  std::string program_folder() override;
  bool holds_installed_programs(const std::string& folder) override;
  char path_separator() const override { return '/'; }
  FileSystem& file_system() override { return files_; }

 protected:
  void exit_process(int status) override;

 private:
  bool print_line(std::string_view text);

  PosixFileSystem files_;
  StandardOutput error_;
};

}  // namespace scenario::platform
