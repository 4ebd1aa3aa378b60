#include "platform/memory_file_system.h"

namespace scenario::platform {

const char* operation_name(MemoryFileSystem::Operation operation) {
  switch (operation) {
    case MemoryFileSystem::Operation::create: return "create";
    case MemoryFileSystem::Operation::write: return "write";
    case MemoryFileSystem::Operation::flush: return "flush";
    case MemoryFileSystem::Operation::rename: return "rename";
    case MemoryFileSystem::Operation::remove: return "delete";
    case MemoryFileSystem::Operation::read: return "read";
  }
  return "?";
}

void MemoryFileSystem::fail(Operation operation, int occurrence, std::string reason) {
  fault_ = Fault{operation, occurrence, std::move(reason)};
}

int MemoryFileSystem::count(Operation operation) const { return counts_[static_cast<int>(operation)]; }

void MemoryFileSystem::enter(Operation operation, const std::string& path) {
  const int n = ++counts_[static_cast<int>(operation)];
  log_.push_back(std::string(operation_name(operation)) + " " + path);
  if (fault_ && fault_->operation == operation && fault_->occurrence == n) {
    throw FileError(operation_name(operation), path, fault_->reason);
  }
}

void MemoryFileSystem::write_file(const std::string& path, std::string_view bytes) {
  enter(Operation::create, path);
  files_[path].clear();
  try {
    enter(Operation::write, path);
  } catch (const FileError&) {
    files_[path] = std::string(bytes.substr(0, bytes.size() / 2));
    throw;
  }
  files_[path] = std::string(bytes);
  enter(Operation::flush, path);
}

void MemoryFileSystem::rename_file(const std::string& from, const std::string& to) {
  enter(Operation::rename, to);
  auto found = files_.find(from);
  if (found == files_.end()) throw FileError("rename", from, "No such file or directory").mark_not_found();
  std::string bytes = std::move(found->second);
  files_.erase(found);
  files_[to] = std::move(bytes);
}

void MemoryFileSystem::remove_file(const std::string& path) {
  enter(Operation::remove, path);
  if (files_.erase(path) == 0) throw FileError("delete", path, "No such file or directory").mark_not_found();
}

bool MemoryFileSystem::file_exists(const std::string& path) { return files_.count(path) != 0; }

std::string MemoryFileSystem::read_file(const std::string& path) {
  enter(Operation::read, path);
  auto found = files_.find(path);
  if (found == files_.end()) throw FileError("read", path, "No such file or directory").mark_not_found();
  return found->second;
}

void MemoryFileSystem::sync_folder_of(const std::string&) {}

void MemoryFileSystem::make_folder(const std::string&) {}

}  // namespace scenario::platform
