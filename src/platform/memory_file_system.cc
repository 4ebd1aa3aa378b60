#include "platform/memory_file_system.h"

#include <algorithm>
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
      fs_.record_flush(path_);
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
        fs_.record_write(path_, at, bytes.substr(0, bytes.size() / 2));
        throw;
      }
      put(bytes);
      fs_.flushed_.erase(path_);
      fs_.record_write(path_, at, bytes);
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
    if (fs_.recording_) {
      fs_.inode_of_[path] = ++fs_.inodes_;
      fs_.record({Change::Kind::create, path, {}, fs_.inodes_, 0, {}});
    }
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
    if (fs_.recording_) {
      const std::size_t inode = fs_.inode_of_[from];
      fs_.inode_of_.erase(from);
      fs_.inode_of_[to] = inode;
      fs_.record({Change::Kind::rename, from, to, inode, 0, {}});
    }
  }

  void remove(const std::string& name) override {
    const std::string path = path_of(name);
    const auto final_path = fs_.final_of_.find(path);
    fs_.enter(Operation::remove, path, final_path == fs_.final_of_.end() ? path : final_path->second);
    if (fs_.files_.erase(path) == 0) throw missing("delete", path);
    fs_.forget(path);
    if (fs_.recording_) {
      fs_.inode_of_.erase(path);
      fs_.record({Change::Kind::remove, path, {}, 0, 0, {}});
    }
  }

  void flush() override {
    fs_.enter(Operation::flush_folder, path_);
    if (fs_.recording_) fs_.record({Change::Kind::flush_folder, path_, {}, 0, 0, {}});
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
  if (recording_) {
    inode_of_.erase(path);
    record({Change::Kind::remove, path, {}, 0, 0, {}});
  }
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

// ---- The crash simulation.

void MemoryFileSystem::start_recording() {
  recording_ = true;
  changes_.clear();
  recorded_start_ = files_;
  inode_of_.clear();
  first_recorded_inode_ = inodes_ + 1;
  for (const auto& [path, _] : files_) inode_of_[path] = ++inodes_;
}

void MemoryFileSystem::record(Change change) {
  if (recording_) changes_.push_back(std::move(change));
}

void MemoryFileSystem::record_write(const std::string& path, std::size_t offset, std::string_view bytes) {
  if (!recording_) return;
  record({Change::Kind::write, path, {}, inode_of_.at(path), offset, std::string(bytes)});
}

void MemoryFileSystem::record_flush(const std::string& path) {
  if (!recording_) return;
  record({Change::Kind::flush, path, {}, inode_of_.at(path), 0, {}});
}

// The first `point` changes played again, keeping apart what is durable and
// what a power cut may still lose.
struct MemoryFileSystem::Replay {
  struct File {
    std::string durable;                   // as of its last flush
    std::vector<const Change*> unflushed;  // the writes since
  };
  std::map<std::size_t, File> files;                                       // by inode
  std::map<std::string, std::optional<std::size_t>> names;                 // as of their folder's last flush
  std::map<std::string, std::vector<std::optional<std::size_t>>> changed;  // each change since, in order

  static void apply(std::string& bytes, const Change& write) {
    if (bytes.size() < write.offset + write.bytes.size())
      bytes.resize(write.offset + write.bytes.size(), '\0');
    bytes.replace(write.offset, write.bytes.size(), write.bytes);
  }
  // The bytes of a file with the first `kept` of its unflushed writes.
  std::string bytes(std::size_t inode, std::size_t kept) const {
    const File& f = files.at(inode);
    std::string b = f.durable;
    for (std::size_t i = 0; i < kept; ++i) apply(b, *f.unflushed[i]);
    return b;
  }
  // What the name may point to: its durable state, or what any of its
  // changes since left.
  std::vector<std::optional<std::size_t>> fates(const std::string& name) const {
    std::vector<std::optional<std::size_t>> v;
    const auto durable = names.find(name);
    v.push_back(durable == names.end() ? std::nullopt : durable->second);
    if (const auto c = changed.find(name); c != changed.end())
      v.insert(v.end(), c->second.begin(), c->second.end());
    return v;
  }
};

MemoryFileSystem::Replay MemoryFileSystem::replay(std::size_t point) const {
  Replay r;
  // start_recording() numbered the files present then in name order.
  std::size_t inode = first_recorded_inode_;
  for (const auto& [path, bytes] : recorded_start_) {
    r.files[inode].durable = bytes;
    r.names[path] = inode++;
  }
  const auto folder_of = [&](const std::string& path) { return split_path(path).first; };
  for (std::size_t i = 0; i < point && i < changes_.size(); ++i) {
    const Change& c = changes_[i];
    switch (c.kind) {
      case Change::Kind::create:
        r.files[c.inode];
        r.changed[c.path].push_back(c.inode);
        break;
      case Change::Kind::write: r.files[c.inode].unflushed.push_back(&c); break;
      case Change::Kind::flush: {
        auto& f = r.files[c.inode];
        for (const Change* w : f.unflushed) Replay::apply(f.durable, *w);
        f.unflushed.clear();
        break;
      }
      case Change::Kind::rename:
        r.changed[c.to].push_back(c.inode);
        r.changed[c.path].push_back(std::nullopt);
        break;
      case Change::Kind::remove: r.changed[c.path].push_back(std::nullopt); break;
      case Change::Kind::flush_folder:
        for (auto it = r.changed.begin(); it != r.changed.end();) {
          if (folder_of(it->first) != c.path) {
            ++it;
            continue;
          }
          r.names[it->first] = it->second.back();
          it = r.changed.erase(it);
        }
        break;
    }
  }
  return r;
}

std::vector<std::optional<std::string>> MemoryFileSystem::after_power_cut(std::size_t point,
                                                                          const std::string& path) const {
  const Replay r = replay(point);
  std::vector<std::optional<std::string>> contents;
  const auto add = [&](std::optional<std::string> c) {
    if (std::find(contents.begin(), contents.end(), c) == contents.end()) contents.push_back(std::move(c));
  };
  for (const auto& fate : r.fates(path)) {
    if (!fate) {
      add(std::nullopt);
      continue;
    }
    const auto& f = r.files.at(*fate);
    for (std::size_t kept = 0; kept <= f.unflushed.size(); ++kept) add(r.bytes(*fate, kept));
  }
  return contents;
}

std::set<std::string> MemoryFileSystem::names_at_stake(std::size_t point) const {
  const Replay r = replay(point);
  std::set<std::string> names;
  for (const auto& [name, inode] : r.names) names.insert(name);
  for (const auto& [name, changes] : r.changed) names.insert(name);
  return names;
}

std::map<std::string, std::string> MemoryFileSystem::power_cut_state(std::size_t point, Loss loss) const {
  const Replay r = replay(point);
  std::map<std::string, std::string> state;
  std::size_t turn = 0;
  const auto keeps = [&](std::size_t count) {
    switch (loss) {
      case Loss::all: return std::size_t{0};
      case Loss::none: return count;
      case Loss::alternate: return count / 2 + (turn++ % 2);
    }
    return count;
  };
  for (const auto& name : names_at_stake(point)) {
    const auto fates = r.fates(name);
    // The durable state, then each change: keeping k changes leaves the k-th.
    const std::size_t kept = std::min(keeps(fates.size() - 1), fates.size() - 1);
    const auto& fate = fates[kept];
    if (!fate) continue;
    const auto& f = r.files.at(*fate);
    state[name] = r.bytes(*fate, std::min(keeps(f.unflushed.size()), f.unflushed.size()));
  }
  return state;
}

}  // namespace scenario::platform
