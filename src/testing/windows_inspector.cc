// windows_inspector: what scripts/check-windows cannot see from outside Wine.
//   windows_inspector box TITLE [seconds]   waits for a message box titled
//       TITLE (30 s at most) and prints its title, its icon (error, warning,
//       information, question, none or other), its buttons and its text
//   windows_inspector close TITLE           presses the OK button of that box
//   windows_inspector manifest PROGRAM      prints the program's application
//                                           manifest
//   windows_inspector refusing-console PROGRAM [ARGS...]
//       runs PROGRAM with its standard output on the console's input, a
//       console that takes no text, and ends with PROGRAM's exit status
// Prints UTF-8; exit status 0 when it found what it looked for, 1 otherwise,
// 64 for a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/windows_text.h"

namespace {

using scenario::platform::to_utf8;
using scenario::platform::to_wide_replacing;

constexpr wchar_t dialog_class[] = L"#32770";

std::wstring text_of(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring class_of(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

HWND wait_for_box(const std::wstring& title, int seconds) {
  for (int tenths = 0; tenths <= seconds * 10; ++tenths) {
    HWND box = ::FindWindowW(dialog_class, title.c_str());
    if (box != nullptr && ::IsWindowVisible(box)) return box;
    ::Sleep(100);
  }
  return nullptr;
}

struct Parts {
  HWND icon = nullptr;
  std::wstring text;
  std::vector<std::wstring> buttons;
};

BOOL CALLBACK note_part(HWND child, LPARAM found) {
  auto& parts = *reinterpret_cast<Parts*>(found);
  const std::wstring kind = class_of(child);
  if (kind == L"Button") {
    parts.buttons.push_back(text_of(child));
  } else if (kind == L"Static") {
    const bool icon = (::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
    if (icon && ::IsWindowVisible(child)) parts.icon = child;
    if (!icon) parts.text += text_of(child);
  }
  return TRUE;
}

// The pixels of `width` × `height` at (x, y) of `source`.
std::vector<COLORREF> pixels(HDC source, int x, int y, int width, int height) {
  HDC copy = ::CreateCompatibleDC(source);
  HBITMAP bitmap = ::CreateCompatibleBitmap(source, width, height);
  HGDIOBJ previous = ::SelectObject(copy, bitmap);
  ::BitBlt(copy, 0, 0, width, height, source, x, y, SRCCOPY);
  std::vector<COLORREF> found;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) found.push_back(::GetPixel(copy, column, row));
  }
  ::SelectObject(copy, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(copy);
  return found;
}

// `icon` drawn over `background`, as a static control draws it.
std::vector<COLORREF> drawn(HICON icon, int width, int height, COLORREF background) {
  HDC screen = ::GetDC(nullptr);
  HDC canvas = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = ::SelectObject(canvas, bitmap);
  HBRUSH brush = ::CreateSolidBrush(background);
  RECT area{0, 0, width, height};
  ::FillRect(canvas, &area, brush);
  ::DeleteObject(brush);
  ::DrawIconEx(canvas, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  auto found = pixels(canvas, 0, 0, width, height);
  ::SelectObject(canvas, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(canvas);
  ::ReleaseDC(nullptr, screen);
  return found;
}

// Which of the system's icons the box shows. Another process's icon handle
// cannot be read, so the screen is compared with each icon drawn here.
std::string icon_name(HWND icon) {
  if (icon == nullptr || ::SendMessageW(icon, STM_GETICON, 0, 0) == 0) return "none";
  RECT area;
  ::GetWindowRect(icon, &area);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return "none";
  HDC screen = ::GetDC(nullptr);
  const auto shown = pixels(screen, area.left, area.top, width, height);
  ::ReleaseDC(nullptr, screen);
  const struct {
    const char* name;
    int id;
  } icons[] = {{"error", 32513}, {"question", 32514}, {"warning", 32515}, {"information", 32516}};
  std::string best = "other";
  std::size_t best_same = shown.size() * 95 / 100;  // a few pixels of the frame may differ
  for (const auto& candidate : icons) {
    const auto expected =
        drawn(::LoadIconW(nullptr, MAKEINTRESOURCEW(candidate.id)), width, height, shown.front());
    std::size_t same = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) same += shown[i] == expected[i];
    if (same > best_same) {
      best = candidate.name;
      best_same = same;
    }
  }
  return best;
}

void print(const std::string& label, const std::wstring& value) {
  std::printf("%s: %s\n", label.c_str(), to_utf8(value).c_str());
}

int describe_box(const std::wstring& title, int seconds) {
  HWND box = wait_for_box(title, seconds);
  if (box == nullptr) {
    std::printf("no box titled \"%s\"\n", to_utf8(title).c_str());
    return 1;
  }
  ::Sleep(1000);  // painted by now
  Parts parts;
  ::EnumChildWindows(box, note_part, reinterpret_cast<LPARAM>(&parts));
  print("title", text_of(box));
  std::printf("icon: %s\n", icon_name(parts.icon).c_str());
  std::wstring buttons;
  for (const auto& button : parts.buttons) buttons += (buttons.empty() ? L"" : L", ") + button;
  print("buttons", buttons);
  print("text", parts.text);
  return 0;
}

int close_box(const std::wstring& title) {
  HWND box = wait_for_box(title, 5);
  HWND ok = box != nullptr ? ::GetDlgItem(box, IDOK) : nullptr;
  if (ok == nullptr) return 1;
  ::SendMessageW(ok, BM_CLICK, 0, 0);
  return 0;
}

int print_manifest(const std::wstring& program) {
  HMODULE module =
      ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return 1;
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) return 1;
  std::fwrite(bytes, 1, ::SizeofResource(module, found), stdout);
  return 0;
}

// ARGS as one command line, each quoted the way the C runtime reads it back.
std::wstring command_line(const std::vector<std::string>& args) {
  std::wstring line;
  for (const auto& arg : args) {
    if (!line.empty()) line += L' ';
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : to_wide_replacing(arg)) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      backslashes = 0;
      line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
  }
  return line;
}

int run_on_refusing_console(const std::vector<std::string>& program) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherited, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) {
    std::printf("no console\n");
    return 1;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = input;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  std::wstring line = command_line(program);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
    std::printf("cannot start %s\n", to_utf8(line).c_str());
    return 1;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = scenario::platform::command_line_arguments(argc, argv);
  if (args.size() >= 2 && args[0] == "box") {
    return describe_box(to_wide_replacing(args[1]), args.size() > 2 ? std::atoi(args[2].c_str()) : 30);
  }
  if (args.size() == 2 && args[0] == "close") return close_box(to_wide_replacing(args[1]));
  if (args.size() == 2 && args[0] == "manifest") return print_manifest(to_wide_replacing(args[1]));
  if (args.size() >= 2 && args[0] == "refusing-console") {
    return run_on_refusing_console(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  std::fprintf(stderr,
               "usage: windows_inspector box TITLE [seconds] | close TITLE | manifest PROGRAM | "
               "refusing-console PROGRAM [ARGS...]\n");
  return 64;
}
