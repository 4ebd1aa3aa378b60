#include "platform/memory_file_system.h"

#include <functional>
#include <iterator>

namespace scenario::platform {
namespace {

using Operation = MemoryFileSystem::Operation;

FileError missing(const char* operation, const std::string& path) {
  return FileError(operation, path, "No such file or directory").mark_not_found();
}

}  // namespace

const char* operation_name(Operation operation) {
  switch (operation) {
    case Operation::lock: return "lock";
    case Operation::make_folder: return "create folder";
    case Operation::create: return "create";
    case Operation::write: return "write";
    case Operation::flush: return "flush";
    case Operation::rename: return "rename";
    case Operation::remove: return "delete";
    case Operation::read: return "read";
    case Operation::flush_folder: return "flush folder";
  }
  return "?";
}

class MemoryFileSystem::MemoryFolder : public Folder {
 public:
  MemoryFolder(MemoryFileSystem& fs, std::string path, bool first)
      : fs_(fs), path_(std::move(path)), first_(first) {
    ++fs_.locks_[path_];
  }
  ~MemoryFolder() override {
    if (--fs_.locks_[path_] == 0) fs_.locks_.erase(path_);
  }

  const std::string& path() const override { return path_; }
  std::string path_of(const std::string& name) const override {
    // The separator the folder's own paths use.
    const char separator = path_.find('\\') != std::string::npos ? '\\' : '/';
    return path_ + separator + name;
  }
  bool first() const override { return first_; }
  FileKind kind(const std::string& name) override { return fs_.kind(path_of(name)); }

  std::vector<std::string> names() override {
    std::vector<std::string> names;
    for (const auto& [path, _] : fs_.files_) {
      auto [folder, name] = fs_.split_path(path);
      if (folder == path_) names.push_back(std::move(name));
    }
    return names;
  }

  class Temporary : public OutputFile {
   public:
    Temporary(MemoryFileSystem& fs, std::string name, std::string path, std::string final_path)
        : fs_(fs), name_(std::move(name)), path_(std::move(path)), final_(std::move(final_path)) {}
    const std::string& name() const override { return name_; }
    const std::string& path() const override { return path_; }
    void write(std::string_view bytes) override {
      place(written_, bytes);
      written_ += bytes.size();
    }
    bool writes_at_offsets() const override { return true; }
    void write_at(std::uint64_t offset, std::string_view bytes) override {
      place(static_cast<std::size_t>(offset), bytes);
    }
    void start_flush() override {}
    void finish() override {
      fs_.enter(Operation::flush, path_, final_);
      fs_.flushed_.insert(path_);
    }
    void close() override {}

   private:
    // A failed write leaves the first half of its bytes in place.
    void place(std::size_t at, std::string_view bytes) {
      auto& file = fs_.files_[path_];
      const auto put = [&](std::string_view piece) {
        if (file.size() < at + piece.size()) file.resize(at + piece.size(), '\0');
        file.replace(at, piece.size(), piece);
      };
      try {
        fs_.enter(Operation::write, path_, final_);
      } catch (const FileError&) {
        put(bytes.substr(0, bytes.size() / 2));
        throw;
      }
      put(bytes);
      fs_.flushed_.erase(path_);
    }

    MemoryFileSystem& fs_;
    std::string name_;
    std::string path_;
    std::string final_;
    std::size_t written_ = 0;  // where write() puts its next bytes
  };

  std::unique_ptr<OutputFile> create_temporary(const std::string& replacing) override {
    // Numbered in turn, so that runs repeat: the same names every time.
    std::string number = std::to_string(++fs_.temporaries_);
    number.insert(0, temporary_random_length - number.size(), '0');
    std::string name = std::string(temporary_prefix) + number + std::string(temporary_suffix);
    std::string path = path_of(name);
    const std::string final_path = path_of(replacing);
    fs_.enter(Operation::create, path, final_path);
    if (fs_.files_.count(path) != 0) throw FileError("create", path, "File exists");
    fs_.files_[path];
    fs_.final_of_[path] = final_path;
    return std::make_unique<Temporary>(fs_, std::move(name), std::move(path), final_path);
  }

  void rename(const std::string& temporary, const std::string& name) override {
    const std::string from = path_of(temporary);
    const std::string to = path_of(name);
    fs_.enter(Operation::rename, to);
    auto found = fs_.files_.find(from);
    if (found == fs_.files_.end()) throw missing("rename", from);
    std::string bytes = std::move(found->second);
    fs_.files_.erase(found);
    fs_.files_[to] = std::move(bytes);
    fs_.flushed_when_renamed_[to] = fs_.flushed_.erase(from) != 0;
    fs_.renamed_since_flush_.insert(to);
  }

  void remove(const std::string& name) override {
    const std::string path = path_of(name);
    const auto final_path = fs_.final_of_.find(path);
    fs_.enter(Operation::remove, path, final_path == fs_.final_of_.end() ? path : final_path->second);
    if (fs_.files_.erase(path) == 0) throw missing("delete", path);
    fs_.forget(path);
  }

  void flush() override {
    fs_.enter(Operation::flush_folder, path_);
    for (auto it = fs_.renamed_since_flush_.begin(); it != fs_.renamed_since_flush_.end();) {
      it = fs_.split_path(*it).first == path_ ? fs_.renamed_since_flush_.erase(it) : std::next(it);
    }
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  bool first_;
};

void MemoryFileSystem::fail(Operation operation, int occurrence, std::string reason) {
  fault_ = Fault{operation, occurrence, std::move(reason)};
}

int MemoryFileSystem::count(Operation operation) const {
  const auto found = counts_.find(operation);
  return found == counts_.end() ? 0 : found->second;
}

void MemoryFileSystem::held_elsewhere(const std::string& folder, bool released) {
  held_elsewhere_[folder] = released;
}

void MemoryFileSystem::enter(Operation operation, const std::string& path, const std::string& file) {
  const int n = ++counts_[operation];
  log_.push_back({operation, path, file});
  if (fault_ && fault_->operation == operation && fault_->occurrence == n) {
    throw FileError(operation_name(operation), path, fault_->reason);
  }
}

std::pair<std::string, std::string> MemoryFileSystem::split_path(const std::string& path) const {
  const auto separator = path.find_last_of("/\\");
  if (separator == std::string::npos) return {".", path};
  const auto end = path.find_last_not_of("/\\", separator);
  const std::string name = path.substr(separator + 1);
  if (end == std::string::npos) return {path.substr(0, 1), name};
  // A drive's root keeps its separator: "C:\\name" is in "C:\".
  if (path[end] == ':') return {path.substr(0, end + 2), name};
  return {path.substr(0, end + 1), name};
}

std::unique_ptr<Folder> MemoryFileSystem::open_locked_folder(const std::string& path,
                                                             const LockWaiting& waiting) {
  enter(Operation::lock, path);
  const bool first = locks_.count(path) == 0;
  if (first) {
    const auto elsewhere = held_elsewhere_.find(path);
    if (elsewhere != held_elsewhere_.end()) {
      if (waiting.notice) waiting.notice(path);
      if (!elsewhere->second) throw FileError("lock", path, lock_timeout_reason(waiting.timeout));
    }
  }
  return std::make_unique<MemoryFolder>(*this, path, first);
}

void MemoryFileSystem::rewrite_before_read(const std::string& path, std::string bytes) {
  rewritten_[path] = std::move(bytes);
}

std::optional<std::string> MemoryFileSystem::read_at_most(const std::string& path, std::size_t limit) {
  enter(Operation::read, path);
  if (const auto rewritten = rewritten_.find(path); rewritten != rewritten_.end() && files_.count(path)) {
    files_[path] = std::move(rewritten->second);
    rewritten_.erase(rewritten);
  }
  auto found = files_.find(path);
  if (found == files_.end()) throw missing("read", path);
  if (found->second.size() > limit) return std::nullopt;
  return found->second;
}

std::optional<std::string> MemoryFileSystem::read_standard_input(std::size_t limit) {
  enter(Operation::read, "-");
  if (standard_input.size() > limit) return std::nullopt;
  return standard_input;
}

void MemoryFileSystem::remove_file(const std::string& path) {
  enter(Operation::remove, path);
  if (files_.erase(path) == 0) throw missing("delete", path);
  forget(path);
}

void MemoryFileSystem::forget(const std::string& path) {
  flushed_.erase(path);
  flushed_when_renamed_.erase(path);
  renamed_since_flush_.erase(path);
}

bool MemoryFileSystem::durable(const std::string& path) const {
  const auto renamed = flushed_when_renamed_.find(path);
  if (renamed == flushed_when_renamed_.end()) return true;
  return renamed->second && renamed_since_flush_.count(path) == 0;
}

bool MemoryFileSystem::file_exists(const std::string& path) { return files_.count(path) != 0; }

FileKind MemoryFileSystem::kind(const std::string& path) {
  if (files_.count(path) != 0) return FileKind::regular;
  if (folders_.count(path) != 0) return FileKind::folder;
  return FileKind::missing;
}

std::optional<FileIdentity> MemoryFileSystem::identity(const std::string& path, bool) {
  if (kind(path) == FileKind::missing) return std::nullopt;
  return FileIdentity{0, std::hash<std::string>{}(path)};
}

void MemoryFileSystem::make_folder(const std::string& path) {
  enter(Operation::make_folder, path);
  if (files_.count(path) != 0) throw FileError("create folder", path, "esiste e non è una cartella");
  folders_.insert(path);
}

}  // namespace scenario::platform
