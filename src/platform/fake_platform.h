// A platform for tests: files in memory, the window, the box and every report
// recorded, and ending the process turned into an exception.
#pragma once

#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "platform/platform.h"

namespace scenario::platform {

struct ProcessEnded {
  int status;
};

class FakePlatform : public Platform {
 public:
  explicit FakePlatform(std::string folder = "/prog") : folder_(std::move(folder)) {}

  void show_window(const WindowSpec& window) override { windows.push_back(window); }
  int message_box(std::string_view text) override {
    boxes.emplace_back(text);
    return 1;
  }
  void report(std::string_view text) override { reports.emplace_back(text); }
  void report_failure(std::string_view text) override {
    reports.emplace_back(text);
    failures.emplace_back(text);
  }
  std::string program_folder() override { return folder_; }
  bool holds_installed_programs(const std::string& folder) override { return folder == installed_folder; }
  char path_separator() const override { return separator; }
  FileSystem& file_system() override { return files; }

  MemoryFileSystem files;
  char separator = '/';
  std::string installed_folder;  // the folder of installed programs, if any
  std::vector<WindowSpec> windows;
  std::vector<std::string> boxes;
  std::vector<std::string> reports;   // every report, failures among them
  std::vector<std::string> failures;  // those that ended the program

 protected:
  void exit_process(int status) override { throw ProcessEnded{status}; }

 private:
  std::string folder_;
};

}  // namespace scenario::platform
