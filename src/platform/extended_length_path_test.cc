#include "platform/extended_length_path.h"

#include <string>

#include <gtest/gtest.h>

namespace scenario::platform {
namespace {

// Two names that together pass the plain form's limit.
const std::wstring a(130, L'a');
const std::wstring b(130, L'b');
const std::wstring ab = a + L"\\" + b;

// The form as ASCII, each run of a long name as its capital, so a failure
// shows the separators.
std::string narrow(const std::wstring& wide) {
  std::string text;
  for (std::size_t at = 0; at < wide.size();) {
    const wchar_t c = wide[at];
    if ((c == L'a' || c == L'b') && wide.compare(at, a.size(), std::wstring(a.size(), c)) == 0) {
      text += static_cast<char>(c - L'a' + 'A');
      at += a.size();
      continue;
    }
    text += c < 128 ? static_cast<char>(c) : '?';
    ++at;
  }
  return text;
}

TEST(SystemPathForm, LongPathsTakeTheExtendedFormAsTheSystemWouldHaveReadThem) {
  const struct {
    const char* what;
    std::wstring path;
    std::wstring current_folder;
    std::wstring form;
  } cases[] = {
      {"a short full path", L"C:\\dir\\f.txt", L"C:\\work", L"C:\\dir\\f.txt"},
      {"a short path with '/' and '..' is the system's to read", L"C:/dir/../f.txt", L"C:\\work",
       L"C:/dir/../f.txt"},
      {"a long full path", L"C:\\" + ab, L"C:\\work", L"\\\\?\\C:\\" + ab},
      {"a small drive letter", L"c:\\" + ab, L"C:\\work", L"\\\\?\\C:\\" + ab},
      {"'/', doubled separators and '.'", L"C:/" + a + L"//./" + b, L"C:\\work", L"\\\\?\\C:\\" + ab},
      {"'..' goes up", L"C:\\" + a + L"\\x\\y\\..\\..\\" + b, L"C:\\work", L"\\\\?\\C:\\" + ab},
      {"'..' stops at the root", L"C:\\..\\..\\" + ab, L"C:\\work", L"\\\\?\\C:\\" + ab},
      {"the last name loses its trailing dots and blanks", L"C:\\" + ab + L". .", L"C:\\work",
       L"\\\\?\\C:\\" + ab},
      {"a name before a separator keeps them", L"C:\\" + ab + L".\\", L"C:\\work",
       L"\\\\?\\C:\\" + ab + L"."},
      {"a relative path", ab, L"C:\\work", L"\\\\?\\C:\\work\\" + ab},
      {"a relative path going up", L"..\\" + ab, L"C:\\work\\sub", L"\\\\?\\C:\\work\\" + ab},
      {"a short name in a long current folder", L"f.txt", L"C:\\" + ab, L"\\\\?\\C:\\" + ab + L"\\f.txt"},
      {"a path from the current drive's root", L"\\" + ab, L"D:\\work", L"\\\\?\\D:\\" + ab},
      {"the current folder's drive without a separator", L"c:" + ab, L"C:\\work", L"\\\\?\\C:\\work\\" + ab},
      {"another drive's current folder is the system's", L"D:" + ab, L"C:\\work", L"D:" + ab},
      {"a share", L"\\\\server\\share\\" + ab, L"C:\\work", L"\\\\?\\UNC\\server\\share\\" + ab},
      {"a share with '/', '..' stopping at the share", L"//server/share/../" + a + L"/" + b, L"C:\\work",
       L"\\\\?\\UNC\\server\\share\\" + ab},
      {"a relative path on a share", ab, L"\\\\server\\share\\dir", L"\\\\?\\UNC\\server\\share\\dir\\" + ab},
      {"the root of the current share", L"\\" + ab, L"\\\\server\\share\\dir",
       L"\\\\?\\UNC\\server\\share\\" + ab},
      {"a current folder in the extended form", ab, L"\\\\?\\C:\\work", L"\\\\?\\C:\\work\\" + ab},
      {"a current share in the extended form", ab, L"\\\\?\\UNC\\server\\share",
       L"\\\\?\\UNC\\server\\share\\" + ab},
      {"the extended form is taken literally", L"\\\\?\\C:\\" + a + L"/../" + b, L"C:\\work",
       L"\\\\?\\C:\\" + a + L"/../" + b},
      {"a device", L"\\\\.\\pipe\\" + ab, L"C:\\work", L"\\\\.\\pipe\\" + ab},
      {"a device spelt with '/'", L"//?/C:/" + ab, L"C:\\work", L"//?/C:/" + ab},
      {"the object manager's form", L"\\??\\C:\\" + ab, L"C:\\work", L"\\??\\C:\\" + ab},
      {"a server without a share", L"\\\\" + a + b, L"C:\\work", L"\\\\" + a + b},
      {"no usable current folder", ab, L"", ab},
      {"an empty path", L"", L"C:\\work", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(narrow(system_path_form(c.path, c.current_folder)), narrow(c.form)) << c.what;
  }
}

// "\\?\" + path, joined so that GCC 12's fortified wmemcpy does not take
// the literal's length for the buffer's and warn.
std::wstring extended(const std::wstring& path) {
  std::wstring form = L"\\\\?\\";
  form += path;
  return form;
}

// "C:\" and then `count` times 'x', joined the same way.
std::wstring on_c(std::size_t count) {
  std::wstring path = L"C:\\";
  path.append(count, L'x');
  return path;
}

// The plain form is kept up to the longest path a folder can be created at.
TEST(SystemPathForm, TheExtendedFormStartsOneUnitPastTheLongestPlainPath) {
  const std::wstring fits = on_c(longest_plain_path - 3);
  EXPECT_EQ(system_path_form(fits, L"C:\\work"), fits);
  EXPECT_EQ(system_path_form(fits + L"y", L"C:\\work"), extended(fits + L"y"));
  // What counts is the full path, after '..' and the current folder.
  EXPECT_EQ(system_path_form(fits + L"\\z\\..", L"C:\\work"), fits + L"\\z\\..");
  const std::wstring folder = on_c(longest_plain_path - 5);
  EXPECT_EQ(system_path_form(L"y", folder), L"y");
  EXPECT_EQ(system_path_form(L"yz", folder), extended(folder + L"\\yz"));
}

}  // namespace
}  // namespace scenario::platform
