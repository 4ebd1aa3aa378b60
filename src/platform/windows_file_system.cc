// rand_s, the system's random source, is declared only on request.
#define _CRT_RAND_S
#include <stdlib.h>

#include "platform/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/extended_length_path.h"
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

std::wstring current_folder() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = ::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (got == 0) return {};
    if (got < folder.size()) {
      folder.resize(got);
      return folder;
    }
    folder.resize(got);  // the size it needs, its terminating zero included
  }
}

// `path` as the wide functions take it: in the extended-length form where
// the plain one is too long, so deep project folders work like any other.
std::wstring system_path(const char* operation, const std::string& path) {
  std::wstring form = system_path_form(to_wide(path), current_folder());
  if (form.size() > longest_system_path) throw system_error(operation, path, ERROR_FILENAME_EXCED_RANGE);
  return form;
}

// Closes a handle on every path out of a function.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : handle_(other.release()) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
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

std::string join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && is_separator(folder.back())) return folder + name;
  return folder + "\\" + name;
}

// The names Windows gives to devices in every folder ("NUL", "com1.txt").
bool is_device_name(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
      stem == "CONOUT$") {
    return true;
  }
  return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
}

FileKind kind_at(const std::string& path, const std::string& name) {
  if (is_device_name(name)) return FileKind::other;
  const DWORD attributes = ::GetFileAttributesW(system_path("inspect", path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return FileKind::missing;
    throw system_error("inspect", path, error);
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::other;
  return FileKind::regular;
}

std::string random_part() {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string part;
  while (part.size() < temporary_random_length) {
    unsigned int value = 0;
    if (::rand_s(&value) != 0)
      value = static_cast<unsigned int>(::GetTickCount64() ^ ::GetCurrentProcessId());
    // 4294967288 is the largest multiple of 62 that fits: no letter is likelier.
    if (value >= 4294967288u) continue;
    part += alphabet[value % 62];
  }
  return part;
}

class WindowsOutputFile : public OutputFile {
 public:
  WindowsOutputFile(Handle file, std::string name, std::string path)
      : file_(std::move(file)), name_(std::move(name)), path_(std::move(path)) {}
  const std::string& name() const override { return name_; }
  const std::string& path() const override { return path_; }
  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const DWORD chunk = bytes.size() < (1u << 30) ? static_cast<DWORD>(bytes.size()) : (1u << 30);
      DWORD written = 0;
      if (!::WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr)) throw last_error("write", path_);
      bytes.remove_prefix(written);
    }
  }
  void start_flush() override {}
  void finish() override {
    if (!::FlushFileBuffers(file_.get())) throw last_error("flush", path_);
    if (!::CloseHandle(file_.release())) throw last_error("close", path_);
  }

 private:
  Handle file_;
  std::string name_;
  std::string path_;
};

}  // namespace

// The mutex of one folder, shared by every handle of it in this process.
class WindowsFileSystem::Lock {
 public:
  explicit Lock(Handle mutex) : mutex_(std::move(mutex)) {}
  ~Lock() { ::ReleaseMutex(mutex_.get()); }

 private:
  Handle mutex_;
};

namespace {

class WindowsFolder : public Folder {
 public:
  WindowsFolder(std::string path, std::shared_ptr<WindowsFileSystem::Lock> lock, bool first)
      : path_(std::move(path)), lock_(std::move(lock)), first_(first) {}

  const std::string& path() const override { return path_; }
  std::string path_of(const std::string& name) const override { return join(path_, name); }
  bool first() const override { return first_; }
  FileKind kind(const std::string& name) override { return kind_at(path_of(name), name); }

  std::vector<std::string> names() override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(system_path("list", path_of("*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(to_utf8(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
  }

  std::unique_ptr<OutputFile> create_temporary(const std::string&) override {
    // CREATE_NEW on the name itself, reparse points included: whatever
    // stands there is never opened; another name is drawn instead.
    for (int attempt = 0;; ++attempt) {
      std::string name = std::string(temporary_prefix) + random_part() + std::string(temporary_suffix);
      std::string path = path_of(name);
      Handle file(::CreateFileW(system_path("create", path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
      if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && attempt < 100) continue;
        throw system_error("create", path, error);
      }
      return std::make_unique<WindowsOutputFile>(std::move(file), std::move(name), std::move(path));
    }
  }

  void rename(const std::string& temporary, const std::string& name) override {
    const std::wstring from = system_path("rename", path_of(temporary));
    const std::wstring to = system_path("rename", path_of(name));
    // A file that is replaced passes its attributes and its permissions on
    // to the new one, as ReplaceFileW does; anything else is moved over.
    if (kind(name) == FileKind::regular &&
        ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr)) {
      return;
    }
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      throw last_error("rename", path_of(name));
    }
  }

  void remove(const std::string& name) override {
    if (!::DeleteFileW(system_path("delete", path_of(name)).c_str()))
      throw last_error("delete", path_of(name));
  }

  void flush() override {
    // Where the system lets a folder be flushed; the moves above already
    // wait for the device.
    Handle folder(::CreateFileW(system_path("flush", path_).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (folder.valid()) ::FlushFileBuffers(folder.get());
  }

 private:
  std::string path_;
  std::shared_ptr<WindowsFileSystem::Lock> lock_;
  bool first_;
};

// The volume and file index of what `path` names.
std::optional<std::pair<std::uint64_t, std::uint64_t>> identify(const std::string& path, DWORD flags,
                                                                DWORD* error = nullptr) {
  Handle file(::CreateFileW(system_path("inspect", path).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
  if (!file.valid()) {
    if (error) *error = ::GetLastError();
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(file.get(), &information)) {
    if (error) *error = ::GetLastError();
    return std::nullopt;
  }
  return std::pair<std::uint64_t, std::uint64_t>{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace

WindowsFileSystem::WindowsFileSystem() = default;
WindowsFileSystem::~WindowsFileSystem() = default;

std::pair<std::string, std::string> WindowsFileSystem::split_path(const std::string& path) const {
  const auto separator = path.find_last_of("\\/");
  if (separator == std::string::npos) {
    // "C:name" is in the drive's current folder.
    if (path.size() >= 2 && path[1] == ':') return {path.substr(0, 2), path.substr(2)};
    return {".", path};
  }
  const std::string name = path.substr(separator + 1);
  const auto end = path.find_last_not_of("\\/", separator);
  if (end == std::string::npos) return {path.substr(0, 1), name};
  // A drive's root keeps its separator: "C:\\name" is in "C:\".
  if (path[end] == ':') return {path.substr(0, end + 2), name};
  return {path.substr(0, end + 1), name};
}

std::unique_ptr<Folder> WindowsFileSystem::open_locked_folder(const std::string& path,
                                                              const LockWaiting& waiting) {
  DWORD error = 0;
  const auto key = identify(path, 0, &error);
  if (!key) throw system_error("lock", path, error);
  if (auto held = held_[*key].lock()) return std::make_unique<WindowsFolder>(path, held, false);

  const std::wstring name =
      L"Local\\scenario-folder-" + std::to_wstring(key->first) + L"-" + std::to_wstring(key->second);
  Handle mutex(::CreateMutexW(nullptr, FALSE, name.c_str()));
  if (!mutex.valid()) throw last_error("lock", path);
  DWORD result = ::WaitForSingleObject(mutex.get(), 0);
  if (result == WAIT_TIMEOUT) {
    if (waiting.notice) waiting.notice(path);
    result = ::WaitForSingleObject(mutex.get(), static_cast<DWORD>(waiting.timeout.count()));
  }
  // An abandoned mutex is a killed run's: the folder is free.
  if (result == WAIT_TIMEOUT) throw FileError("lock", path, lock_timeout_reason(waiting.timeout));
  if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) throw last_error("lock", path);
  auto lock = std::make_shared<Lock>(std::move(mutex));
  held_[*key] = lock;
  return std::make_unique<WindowsFolder>(path, std::move(lock), true);
}

namespace {

// What `file` holds from where it stands to its end, no more than `limit`.
std::optional<std::string> read_handle(HANDLE file, const std::string& path, std::size_t limit) {
  std::string bytes;
  constexpr std::size_t chunk = 1 << 16;
  // A file says its size; a pipe or a device is read to its end.
  if (::GetFileType(file) == FILE_TYPE_DISK) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) throw last_error("read", path);
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) return std::nullopt;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart) + 1);
  } else {
    bytes.reserve(chunk);
  }
  for (;;) {
    const std::size_t at = bytes.size();
    std::size_t wanted = std::min(chunk, limit + 1 - at);
    if (bytes.capacity() > at) wanted = std::min(wanted, bytes.capacity() - at);
    bytes.resize(at + wanted);
    DWORD got = 0;
    if (!::ReadFile(file, bytes.data() + at, static_cast<DWORD>(wanted), &got, nullptr)) {
      // The writer of a pipe closing it is its end.
      if (::GetLastError() == ERROR_BROKEN_PIPE)
        got = 0;
      else
        throw last_error("read", path);
    }
    bytes.resize(at + got);
    if (got == 0) break;
    if (bytes.size() > limit) return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<std::string> WindowsFileSystem::read_at_most(const std::string& path, std::size_t limit) {
  return read_bytes(path, limit, false);
}

std::optional<std::string> WindowsFileSystem::read_regular_at_most(const std::string& path,
                                                                   std::size_t limit) {
  return read_bytes(path, limit, true);
}

std::optional<std::string> WindowsFileSystem::read_bytes(const std::string& path, std::size_t limit,
                                                         bool regular_only) {
  Handle file(::CreateFileW(system_path("read", path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
  if (!file.valid()) throw last_error("read", path);
  if (regular_only && ::GetFileType(file.get()) != FILE_TYPE_DISK)
    throw FileError("read", path, refusal_of(FileKind::other));
  return read_handle(file.get(), path, limit);
}

std::optional<std::string> WindowsFileSystem::read_standard_input(std::size_t limit) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE)
    throw FileError("read", "-", "non c'è un ingresso standard");
  return read_handle(input, "-", limit);
}

void WindowsFileSystem::remove_file(const std::string& path) {
  if (!::DeleteFileW(system_path("delete", path).c_str())) throw last_error("delete", path);
}

bool WindowsFileSystem::file_exists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(system_path("inspect", path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileKind WindowsFileSystem::kind(const std::string& path) { return kind_at(path, split_path(path).second); }

std::optional<FileIdentity> WindowsFileSystem::identity(const std::string& path, bool follow_link) {
  const auto found = identify(path, follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  if (!found) return std::nullopt;
  return FileIdentity{found->first, found->second};
}

void WindowsFileSystem::make_folder(const std::string& path) {
  if (path.empty()) return;
  const std::wstring wide = system_path("create folder", path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return;
    throw FileError("create folder", path, "esiste e non è una cartella");
  }
  const std::string parent = split_path(path).first;
  if (parent != path && parent != "." && !(parent.size() <= 3 && parent.size() >= 2 && parent[1] == ':')) {
    make_folder(parent);
  }
  if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    throw last_error("create folder", path);
  }
}

}  // namespace scenario::platform
