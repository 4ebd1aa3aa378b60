// Everything the programs need from the machine they run on: the window, the
// message box, the program's folder, the file system and ending the process.
// The programs reach the machine only through this seam, so tests can run a
// whole program against a fake.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace scenario::platform {

// The window shown while the generator works.
struct WindowSpec {
  std::string title;        // "Form1"
  std::string label;        // "Attendere"
  int client_width_twips;   // 4200
  int client_height_twips;  // 2688
  int label_left_twips;     // 960
  int label_top_twips;      // 960
  int label_width_twips;    // 2652
  int label_height_twips;   // 792
  std::string font_name;    // "MS Sans Serif"
  int font_points;          // 24
  bool font_bold;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Shows the window non-modally and paints it before returning.
  virtual void show_window(const WindowSpec& window) = 0;
  // Shows a modal box with `text` and one OK button; returns the answer.
  virtual int message_box(std::string_view text) = 0;
  // Reports a failure or a refusal to the person running the program.
  virtual void report(std::string_view text) = 0;
  // Reports the failure that ends the program where the person running it
  // will see it: a windowed program with nowhere to write shows it in a box.
  virtual void report_failure(std::string_view text) { report(text); }
  // The folder that holds the running executable, as the system gives it.
  virtual std::string program_folder() = 0;
  // Whether `folder` is where installed programs live, which nothing is
  // written into (platform/installed_programs.h has the rule).
  virtual bool holds_installed_programs(const std::string& folder) = 0;
  // Separator between a folder and a name in a path.
  virtual char path_separator() const = 0;
  virtual FileSystem& file_system() = 0;
  // Ends the process with `status`; never returns.
  [[noreturn]] void end_process(int status);

  // folder + separator + name, the folder used as it is even when it already
  // ends in a separator.
  std::string join(const std::string& folder, std::string_view name) const;

 protected:
  // Ends the process; an implementation may instead throw (tests do).
  virtual void exit_process(int status) = 0;
};

// Exit statuses shared by the programs.
inline constexpr int exit_ok = 0;
inline constexpr int exit_refused = 1;
inline constexpr int exit_error_box = 2;
inline constexpr int exit_file_failure = 3;
inline constexpr int exit_usage = 64;

// The message for a failed file operation, in Italian with the system's own
// reason: "impossibile leggere '<path>': <reason>".
std::string describe(const FileError& error);

}  // namespace scenario::platform
