// The programs' standard output and standard error, written through a
// buffer that remembers the first failed or short write, so a program whose
// output did not arrive can say so and end with a status that tells it.
// On Windows a stream that is a console is written in wide characters, so
// accented letters show whatever the console's code page; a file or a pipe
// gets the UTF-8 bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>

#include "platform/console_output.h"

namespace scenario::platform {

class StandardOutput : public std::streambuf {
 public:
  // `descriptor` is 1 or 2; `closed` when it was closed at start.
  StandardOutput(int descriptor, bool closed);
  ~StandardOutput() override;
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Whether a write failed (a stream closed at start fails at its first).
  bool failed() const { return !failure_.empty(); }
  // The system's reason for the first failure ("No space left on device").
  const std::string& failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  bool write_out(const char* bytes, std::size_t count);
  bool drain();

  int descriptor_;
  bool closed_;
  std::unique_ptr<ConsoleStream> console_;
  std::string failure_;
  char buffer_[1 << 16];
};

// Which standard descriptors were closed when the program started.
struct ClosedStandardDescriptors {
  bool output = false;
  bool error = false;
};

// A reader that goes away (a closed pipe) makes writes fail with the
// system's reason instead of ending the process with a signal, so every
// program and subcommand tells it the same way: status 3. Both programs call
// it first.
void ignore_broken_pipe();

// Puts the null device on each of the three standard descriptors that is
// closed, so that no file the program opens takes its number (and receives
// what was meant for the terminal). Does it once; later calls say what the
// first one found.
ClosedStandardDescriptors guard_standard_descriptors();

// A windowed Windows program started from a command prompt has no standard
// streams; this gives those it lacks the prompt's console, when it was
// started from one. Does nothing elsewhere.
void attach_parent_console();

}  // namespace scenario::platform
