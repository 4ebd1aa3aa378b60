// What the programs write to a Windows console. The programs speak UTF-8; a
// console shows bytes in its own code page (850 or 1252 on an Italian
// system), so an accented letter written as bytes comes out garbled there.
// A console is therefore written in wide characters, a file or a pipe in
// UTF-8 bytes. Plain code without the Windows API, so the choice and the
// conversion are tested on every build; windows_console.cc joins them to the
// system.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace scenario::platform {

// What the system says a standard stream's handle is (GetFileType).
enum class StreamType {
  closed,  // no handle, or one the system does not know
  disk,
  character,  // a console, or a device such as NUL
  pipe,
};

enum class StreamRoute {
  console,  // wide characters through the console's own functions
  bytes,    // UTF-8 bytes, as into any file
  none,     // nowhere to write
};

// `console_mode` is whether the handle answered a query of its console mode,
// which only a console does: a device of the character type is not one.
StreamRoute route_of(StreamType type, bool console_mode);

// The UTF-16 of UTF-8 text given a piece at a time: a character cut between
// two pieces waits for its end; bytes that are no UTF-8 become U+FFFD, one
// for each longest prefix of a character that could have been valid.
class Utf16Decoder {
 public:
  std::u16string decode(std::string_view bytes);
  // A cut character that never got its end, as U+FFFD; empty otherwise.
  std::u16string finish();

 private:
  std::string pending_;
};

// A console as a stream of UTF-8: each piece is converted and handed on in
// chunks of at most `chunk` units that never split a surrogate pair, until
// all of it is written.
class ConsoleStream {
 public:
  // Writes some of `text`, returns how many units were taken; 0 is a
  // failure, `failure` then holds the system's reason.
  using WriteWide = std::function<std::size_t(std::u16string_view text, std::string& failure)>;

  static constexpr std::size_t default_chunk = 8192;

  explicit ConsoleStream(WriteWide write, std::size_t chunk = default_chunk);

  // False when the console refused; the reason is in `failure`.
  bool write(std::string_view bytes, std::string& failure);
  // Writes what a cut character left.
  bool finish(std::string& failure);

 private:
  bool write_wide(std::u16string_view text, std::string& failure);

  WriteWide write_;
  std::size_t chunk_;
  Utf16Decoder decoder_;
};

}  // namespace scenario::platform
