#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace scenario::platform {
namespace {

FileError system_error(const char* operation, const std::string& path, int error) {
  FileError failure(operation, path, std::strerror(error));
  if (error == ENOENT) failure.mark_not_found();
  return failure;
}

// Closes a descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

std::string parent_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

void PosixFileSystem::write_file(const std::string& path, std::string_view bytes) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) throw system_error("create", path, errno);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd.get(), data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw system_error("write", path, errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (::fsync(fd.get()) != 0) throw system_error("flush", path, errno);
  if (::close(fd.release()) != 0) throw system_error("close", path, errno);
}

void PosixFileSystem::rename_file(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw system_error("rename", to, errno);
}

void PosixFileSystem::remove_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) throw system_error("delete", path, errno);
}

bool PosixFileSystem::file_exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string PosixFileSystem::read_file(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw system_error("read", path, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw system_error("read", path, errno);
  if (!S_ISREG(info.st_mode)) throw FileError("read", path, "not a regular file");
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw system_error("read", path, errno);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

void PosixFileSystem::sync_folder_of(const std::string& path) {
  const std::string folder = parent_of(path);
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) throw system_error("open folder", folder, errno);
  if (::fsync(fd.get()) != 0 && errno != EINVAL) throw system_error("flush folder", folder, errno);
}

void PosixFileSystem::make_folder(const std::string& path) {
  if (path.empty()) return;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return;
    throw FileError("create folder", path, "exists and is not a folder");
  }
  const std::string parent = parent_of(path);
  if (parent != path && parent != "." && parent != "/") make_folder(parent);
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
    throw system_error("create folder", path, errno);
  }
}

}  // namespace scenario::platform
