#include "platform/windows_platform.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "platform/installed_programs.h"

#include "platform/windows_console.h"
#include "platform/windows_text.h"

namespace scenario::platform {
namespace {

constexpr int twips_per_inch = 1440;
constexpr int points_per_inch = 72;
constexpr wchar_t window_class_name[] = L"ScenarioForm1";

std::wstring module_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0) throw FileError("locate", "il programma", system_message(::GetLastError()));
    if (got < buffer.size()) {
      buffer.resize(got);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The executable's name without folder and extension, as a title.
std::wstring program_name() {
  std::wstring name = module_path();
  name.erase(0, name.find_last_of(L"\\/") + 1);
  const auto dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name.erase(dot);
  return name;
}

struct Resolution {
  int x;  // pixels per inch across
  int y;  // pixels per inch down
};

Resolution screen_resolution() {
  HDC screen = ::GetDC(nullptr);
  const Resolution resolution{::GetDeviceCaps(screen, LOGPIXELSX), ::GetDeviceCaps(screen, LOGPIXELSY)};
  ::ReleaseDC(nullptr, screen);
  return resolution;
}

int twips_to_pixels(int twips, int pixels_per_inch) {
  return ::MulDiv(twips, pixels_per_inch, twips_per_inch);
}

int CALLBACK note_font_found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool font_installed(const std::wstring& face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  std::wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  bool found = false;
  HDC screen = ::GetDC(nullptr);
  ::EnumFontFamiliesExW(screen, &query, note_font_found, reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

// The face the system uses for its own dialogs: its sans serif.
std::wstring system_sans_serif() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return L"";
  return metrics.lfMessageFont.lfFaceName;
}

HFONT create_label_font(const WindowSpec& window, Resolution resolution) {
  std::wstring face = to_wide_replacing(window.font_name);
  if (!font_installed(face)) face = system_sans_serif();
  LOGFONTW font{};
  font.lfHeight = -::MulDiv(window.font_points, resolution.y, points_per_inch);
  font.lfWeight = window.font_bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;  // guides the mapper when the face is empty
  std::wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return ::CreateFontIndirectW(&font);
}

void register_window_class(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = window_class_name;
  ::RegisterClassExW(&window_class);  // fails harmlessly when already registered
}

// Writes `line` and a line end to standard error: wide characters to a
// console, UTF-8 bytes to anything else. False when there is none or it
// takes nothing.
bool write_to_standard_error(const std::string& line) {
  HANDLE error = standard_handle(2);
  switch (route_of_handle(error)) {
    case StreamRoute::console: {
      std::string failure;
      const auto console = console_stream(error);
      return console != nullptr && console->write(line + "\n", failure) && console->finish(failure);
    }
    case StreamRoute::bytes: {
      const std::string bytes = line + "\r\n";
      DWORD written = 0;
      return ::WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
             written == bytes.size();
    }
    case StreamRoute::none: break;
  }
  return false;
}

}  // namespace

// The form: a top-level window whose label is drawn by the window itself,
// the way a windowless label control is.
class WindowsPlatform::Window {
 public:
  explicit Window(const WindowSpec& window) : label_(to_wide_replacing(window.label)) {
    const Resolution resolution = screen_resolution();
    font_ = create_label_font(window, resolution);
    label_area_ = {twips_to_pixels(window.label_left_twips, resolution.x),
                   twips_to_pixels(window.label_top_twips, resolution.y),
                   twips_to_pixels(window.label_left_twips + window.label_width_twips, resolution.x),
                   twips_to_pixels(window.label_top_twips + window.label_height_twips, resolution.y)};
    RECT frame{0, 0, twips_to_pixels(window.client_width_twips, resolution.x),
               twips_to_pixels(window.client_height_twips, resolution.y)};
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    register_window_class(&Window::procedure);
    handle_ =
        ::CreateWindowExW(0, window_class_name, to_wide_replacing(window.title).c_str(), style, CW_USEDEFAULT,
                          CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                          ::GetModuleHandleW(nullptr), this);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    if (handle_ != nullptr) ::DestroyWindow(handle_);
    if (font_ != nullptr) ::DeleteObject(font_);
  }

  HWND handle() const { return handle_; }

  void show_and_paint() {
    if (handle_ == nullptr) return;
    ::ShowWindow(handle_, SW_SHOWNORMAL);
    ::UpdateWindow(handle_);
    ::GdiFlush();
  }

 private:
  static constexpr DWORD style = WS_OVERLAPPEDWINDOW;

  static LRESULT CALLBACK procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      ::SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* window = reinterpret_cast<Window*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
    if (window != nullptr && message == WM_PAINT) {
      window->paint(handle);
      return 0;
    }
    return ::DefWindowProcW(handle, message, wparam, lparam);
  }

  void paint(HWND handle) const {
    PAINTSTRUCT painting;
    HDC dc = ::BeginPaint(handle, &painting);
    HGDIOBJ previous = ::SelectObject(dc, font_);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    RECT area = label_area_;
    ::DrawTextW(dc, label_.c_str(), static_cast<int>(label_.size()), &area,
                DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::EndPaint(handle, &painting);
  }

  std::wstring label_;
  HFONT font_ = nullptr;
  RECT label_area_{};
  HWND handle_ = nullptr;
};

WindowsPlatform::WindowsPlatform() {
  // Lets the screen report its real resolution, so twips become true sizes.
  ::SetProcessDPIAware();
}

WindowsPlatform::~WindowsPlatform() = default;

void WindowsPlatform::show_window(const WindowSpec& window) {
  window_.reset();
  window_ = std::make_unique<Window>(window);
  window_->show_and_paint();
}

int WindowsPlatform::message_box(std::string_view text) {
  HWND owner = window_ != nullptr ? window_->handle() : nullptr;
  return ::MessageBoxW(owner, to_wide_replacing(text).c_str(), program_name().c_str(), MB_OK);
}

void WindowsPlatform::report(std::string_view text) {
  const std::string line(text);
  if (write_to_standard_error(line)) return;
  ::OutputDebugStringW(to_wide_replacing(line + "\n").c_str());
}

void WindowsPlatform::report_failure(std::string_view text) {
  const std::string line(text);
  if (write_to_standard_error(line)) return;
  // Started from Explorer: nobody reads a debugger, so the person learns
  // here which file failed and why before the window closes.
  HWND owner = window_ != nullptr ? window_->handle() : nullptr;
  ::MessageBoxW(owner, to_wide_replacing(line).c_str(), program_name().c_str(), MB_OK | MB_ICONERROR);
}

std::string WindowsPlatform::program_folder() {
  const std::wstring path = module_path();
  const auto separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return ".";
  // A drive's root keeps its backslash ("C:\", "\\?\C:\"), as the system
  // names it.
  const std::size_t drive = path.starts_with(L"\\\\?\\") ? 4 : 0;
  const bool drive_root = separator == drive + 2 && path[drive + 1] == L':';
  return to_utf8(path.substr(0, drive_root ? separator + 1 : separator));
}

bool WindowsPlatform::holds_installed_programs(const std::string& folder) {
  std::vector<std::string> system_folders;
  // A 32-bit program has no 64-bit Program Files to ask for; the rest of
  // the folders are enough then.
  for (const KNOWNFOLDERID* known :
       {&FOLDERID_Windows, &FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_ProgramFilesX64}) {
    PWSTR path = nullptr;
    if (::SHGetKnownFolderPath(*known, 0, nullptr, &path) == S_OK) system_folders.push_back(to_utf8(path));
    ::CoTaskMemFree(path);
  }
  return is_under_windows_folders(folder, system_folders) ||
         is_install_bin_folder(folder, '\\', [](const std::string& path) {
           const DWORD attributes = ::GetFileAttributesW(to_wide_replacing(path).c_str());
           return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
         });
}

void WindowsPlatform::exit_process(int status) {
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace scenario::platform
