// Paths as the Windows file functions take them. Without help those
// functions refuse a path longer than the system's old limit of 260
// characters; the extended-length form ("\\?\C:\dir\file",
// "\\?\UNC\server\share\file") lifts the limit, but the system takes it
// literally: no relative parts, no '/' separators, nothing trimmed. So the
// form is built here the way the system would have read the plain path, and
// only where it is needed: a shorter path goes as it is, with every rule the
// system applies to it (device names, trailing dots).
//
// Plain code without the Windows API, so its rules are tested on every build.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scenario::platform {

// The longest full path, in UTF-16 units, that every file function takes in
// the plain form: a folder to be created needs room for an 8.3 name after
// it (260, less 12 for the name, less 1 for the terminating zero).
inline constexpr std::size_t longest_plain_path = 247;
// The longest path the system takes in any form.
inline constexpr std::size_t longest_system_path = 32767;

// `path` as the file functions should get it: unchanged when it is already
// in the extended form or names a device ("\\.\pipe\x"), when it is
// relative to the current folder of another drive ("D:x", which only the
// system knows), or when its full form fits longest_plain_path; otherwise
// the extended form of its full path, a relative path taken from
// `current_folder` (as the system gives it, extended form included).
std::wstring system_path_form(std::wstring_view path, std::wstring_view current_folder);

}  // namespace scenario::platform
