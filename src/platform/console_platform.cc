#include "platform/console_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/installed_programs.h"

namespace scenario::platform {

ConsolePlatform::ConsolePlatform() : error_(2, guard_standard_descriptors().error) {}

bool ConsolePlatform::print_line(std::string_view text) {
  error_.sputn(text.data(), static_cast<std::streamsize>(text.size()));
  error_.sputc('\n');
  return error_.pubsync() == 0;
}

void ConsolePlatform::show_window(const WindowSpec& window) {
  // Nobody would see the job being done.
  if (!print_line(window.label)) exit_process(exit_file_failure);
}

int ConsolePlatform::message_box(std::string_view text) {
  print_line(text);
  return 1;  // the OK button
}

void ConsolePlatform::report(std::string_view text) { print_line(text); }

std::string ConsolePlatform::program_folder() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got < 0) throw FileError("locate", "/proc/self/exe", std::strerror(errno));
    if (static_cast<std::size_t>(got) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(got));
      const auto slash = path.find_last_of('/');
      return slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool ConsolePlatform::holds_installed_programs(const std::string& folder) {
  return is_posix_program_folder(folder) || is_install_bin_folder(folder, '/', [](const std::string& path) {
           struct stat info {};
           return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
         });
}

void ConsolePlatform::exit_process(int status) {
  std::fflush(nullptr);
  // What the program had to say did not arrive: that is no success.
  if (error_.pubsync() != 0) status = exit_file_failure;
  std::exit(status);
}

}  // namespace scenario::platform
