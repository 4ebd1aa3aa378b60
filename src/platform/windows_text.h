// Text at the edge of the Windows API: the programs keep UTF-8, the wide
// functions take UTF-16, so names with a blank or any non-ASCII character
// reach the system as they are.
#pragma once

#include <string>
#include <string_view>

namespace scenario::platform {

// Throws FileError("convert", ...) when `utf8` is not valid UTF-8.
std::wstring to_wide(std::string_view utf8);
// For texts shown to people: invalid sequences become U+FFFD.
std::wstring to_wide_replacing(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view wide);

// The system's message for an error code, without its trailing period and
// line end, so it reads like the POSIX build's reasons.
std::string system_message(unsigned long error);

}  // namespace scenario::platform
