// A file system held in memory. The tool keeps its working copies of an
// author's texts here, the fuzzers compile without touching the disk, and
// tests use it to make any single operation fail.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace scenario::platform {

class MemoryFileSystem : public FileSystem {
 public:
  // Operation names, as FileError::operation() reports them.
  enum class Operation { create, write, flush, rename, remove, read };

  void write_file(const std::string& path, std::string_view bytes) override;
  void rename_file(const std::string& from, const std::string& to) override;
  void remove_file(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  std::string read_file(const std::string& path) override;
  void sync_folder_of(const std::string& path) override;
  void make_folder(const std::string& path) override;

  // Makes the `occurrence`-th call (counting from 1) of `operation` fail
  // with `reason`. A failed write leaves the first half of the bytes in the
  // file, as a full disk would.
  void fail(Operation operation, int occurrence, std::string reason = "injected failure");
  // How often each operation has been called so far.
  int count(Operation operation) const;

  const std::map<std::string, std::string>& files() const { return files_; }
  std::map<std::string, std::string>& files() { return files_; }
  // Every operation in call order, as "operation path".
  const std::vector<std::string>& log() const { return log_; }

 private:
  void enter(Operation operation, const std::string& path);

  std::map<std::string, std::string> files_;
  std::vector<std::string> log_;
  int counts_[6] = {};
  struct Fault {
    Operation operation;
    int occurrence;
    std::string reason;
  };
  std::optional<Fault> fault_;
};

const char* operation_name(MemoryFileSystem::Operation operation);

}  // namespace scenario::platform
