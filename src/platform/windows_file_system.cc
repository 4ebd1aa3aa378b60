#include "platform/windows_file_system.h"

#include <windows.h>

#include "platform/windows_text.h"

namespace scenario::platform {
namespace {

FileError system_error(const char* operation, const std::string& path, DWORD error) {
  FileError failure(operation, path, system_message(error));
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) failure.mark_not_found();
  return failure;
}

FileError last_error(const char* operation, const std::string& path) {
  return system_error(operation, path, ::GetLastError());
}

// Closes a handle on every path out of a function.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The folder that holds `path`, or "" when `path` is a drive root or has no
// folder part, so the recursion of make_folder stops there.
std::string parent_of(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && is_separator(path[end - 1])) --end;
  while (end > 0 && !is_separator(path[end - 1])) --end;
  while (end > 0 && is_separator(path[end - 1])) --end;
  std::string parent = path.substr(0, end);
  if (parent.empty() || (parent.size() == 2 && parent[1] == ':')) return "";
  return parent;
}

constexpr DWORD largest_chunk = 1u << 30;

DWORD chunk_of(std::size_t left) { return left < largest_chunk ? static_cast<DWORD>(left) : largest_chunk; }

}  // namespace

void WindowsFileSystem::write_file(const std::string& path, std::string_view bytes) {
  Handle file(::CreateFileW(to_wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw last_error("create", path);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    DWORD written = 0;
    if (!::WriteFile(file.get(), data, chunk_of(left), &written, nullptr)) throw last_error("write", path);
    data += written;
    left -= written;
  }
  if (!::FlushFileBuffers(file.get())) throw last_error("flush", path);
  if (!::CloseHandle(file.release())) throw last_error("close", path);
}

void WindowsFileSystem::rename_file(const std::string& from, const std::string& to) {
  if (!::MoveFileExW(to_wide(from).c_str(), to_wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    throw last_error("rename", to);
  }
}

void WindowsFileSystem::remove_file(const std::string& path) {
  if (!::DeleteFileW(to_wide(path).c_str())) throw last_error("delete", path);
}

bool WindowsFileSystem::file_exists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(to_wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string WindowsFileSystem::read_file(const std::string& path) {
  Handle file(::CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw last_error("read", path);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) throw last_error("read", path);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) throw last_error("read", path);
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

void WindowsFileSystem::sync_folder_of(const std::string&) {}

void WindowsFileSystem::make_folder(const std::string& path) {
  if (path.empty()) return;
  const std::wstring wide = to_wide(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return;
    throw FileError("create folder", path, "exists and is not a folder");
  }
  make_folder(parent_of(path));
  if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    throw last_error("create folder", path);
  }
}

}  // namespace scenario::platform
