#include "platform/windows_console.h"

#include <io.h>
#include <windows.h>

#include <cstdint>

#include "platform/standard_output.h"
#include "platform/windows_text.h"

namespace scenario::platform {
namespace {

bool is_handle(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

StreamType type_of(HANDLE handle) {
  if (!is_handle(handle)) return StreamType::closed;
  ::SetLastError(NO_ERROR);
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK: return StreamType::disk;
    case FILE_TYPE_CHAR: return StreamType::character;
    case FILE_TYPE_PIPE: return StreamType::pipe;
    default:
      // A handle of no known type is still one; an invalid handle says so.
      return ::GetLastError() == NO_ERROR ? StreamType::character : StreamType::closed;
  }
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return is_handle(handle) && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void* standard_handle(int descriptor) {
  const std::intptr_t crt = ::_get_osfhandle(descriptor);
  HANDLE handle = reinterpret_cast<HANDLE>(crt);
  // The runtime marks a stream it found without a handle with -2.
  if (crt != -2 && is_handle(handle)) return handle;
  return ::GetStdHandle(descriptor == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

StreamRoute route_of_handle(void* handle) { return route_of(type_of(handle), is_console(handle)); }

std::unique_ptr<ConsoleStream> console_stream(void* handle) {
  if (!is_console(handle)) return nullptr;
  return std::make_unique<ConsoleStream>([handle](std::u16string_view text, std::string& failure) {
    const std::wstring wide(text.begin(), text.end());
    DWORD written = 0;
    if (!::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
      failure = system_message(::GetLastError());
      return std::size_t{0};
    }
    if (written == 0) failure = "nulla è stato scritto";
    return static_cast<std::size_t>(written);
  });
}

void attach_parent_console() {
  const bool output_missing = route_of_handle(standard_handle(1)) == StreamRoute::none;
  const bool error_missing = route_of_handle(standard_handle(2)) == StreamRoute::none;
  if (!output_missing && !error_missing) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
  if (!is_handle(console)) return;
  if (output_missing) ::SetStdHandle(STD_OUTPUT_HANDLE, console);
  if (error_missing) ::SetStdHandle(STD_ERROR_HANDLE, console);
}

}  // namespace scenario::platform
