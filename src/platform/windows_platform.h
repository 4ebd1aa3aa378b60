// The Windows form of the platform: a real window drawn with GDI, a real
// message box, the program's folder from the module's own path, and reports
// on standard error when the program has one (a redirected GUI program does,
// and one started from a console); otherwise a notice goes to the debugger
// and the failure that ends the program to a box of its own.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/windows_file_system.h"

namespace scenario::platform {

class WindowsPlatform : public Platform {
 public:
  WindowsPlatform();
  ~WindowsPlatform() override;
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

  // Shows the window and paints it at once; it is not painted again, since
  // the program hands no control back to the window system.
  void show_window(const WindowSpec& window) override;
  // One OK button, no icon, the program's name as the title; owned by the
  // window when one is shown.
  int message_box(std::string_view text) override;
  void report(std::string_view text) override;
  // Standard error, or a box with the error icon and the program's name as
  // its title when there is none to write to.
  void report_failure(std::string_view text) override;
  std::string program_folder() override;
  // The Windows folder and the Program Files folders, as the system names
  // them, and the install's layout.
  bool holds_installed_programs(const std::string& folder) override;
  char path_separator() const override { return '\\'; }
  FileSystem& file_system() override { return files_; }

 protected:
  void exit_process(int status) override;

 private:
  class Window;

  WindowsFileSystem files_;
  std::unique_ptr<Window> window_;
};

}  // namespace scenario::platform
