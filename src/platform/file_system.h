// The file system as the generator and the tool see it: a few whole-file
// operations, behind an interface so tests can substitute a fake that fails
// any one of them.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scenario::platform {

// A file operation that the system refused. `path` names the file, `reason`
// is the system's own explanation ("No space left on device").
class FileError : public std::runtime_error {
 public:
  FileError(std::string operation, std::string path, std::string reason);
  const std::string& operation() const { return operation_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }
  // True when the file did not exist (reading or deleting a missing file).
  bool not_found() const { return not_found_; }
  FileError& mark_not_found() {
    not_found_ = true;
    return *this;
  }

 private:
  std::string operation_;
  std::string path_;
  std::string reason_;
  bool not_found_ = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates (or truncates) `path`, writes `bytes`, flushes them to the device
  // and closes the file. Used only for temporary files; see replace_file.
  virtual void write_file(const std::string& path, std::string_view bytes) = 0;
  // Renames `from` over `to`, replacing `to` if it exists.
  virtual void rename_file(const std::string& from, const std::string& to) = 0;
  virtual void remove_file(const std::string& path) = 0;
  virtual bool file_exists(const std::string& path) = 0;
  virtual std::string read_file(const std::string& path) = 0;
  // Makes a completed rename in the folder that holds `path` durable.
  virtual void sync_folder_of(const std::string& path) = 0;
  virtual void make_folder(const std::string& path) = 0;
};

// The temporary file replace_file writes before renaming it over `path`.
std::string temporary_path_for(const std::string& path);

// Replaces the file at `path` with `bytes` so that `path` always holds either
// its old content or the whole new content: the bytes go to a temporary file
// in the same folder, which is then renamed over `path`. On failure the
// temporary file is removed and a FileError naming `path` is thrown.
void replace_file(FileSystem& fs, const std::string& path, std::string_view bytes);

// Where an encoder puts a file's bytes, chunk by chunk as it makes them, so a
// large file never has to stand whole in memory.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void append(std::string_view bytes) = 0;
};

// A ByteSink that keeps everything, for tests and for callers that want the
// bytes themselves.
class StringSink : public ByteSink {
 public:
  void append(std::string_view bytes) override { bytes_.append(bytes); }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// One file of a set: its final path and what writes its content.
struct FileToWrite {
  std::string path;
  std::function<void(ByteSink&)> write;
};

// Replaces every file of `files` as one set: each is written to a temporary
// file in its own folder and made durable before the first of them is renamed
// into place, so a failure before the renames leaves every old file as it was
// and no temporary behind. Throws a FileError naming the final file.
void replace_files(FileSystem& fs, const std::vector<FileToWrite>& files);

}  // namespace scenario::platform
