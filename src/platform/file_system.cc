#include "platform/file_system.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace scenario::platform {

namespace {

// An operation as the person told of its failure reads it; the operations
// keep their English names inside the code.
std::string in_italiano(const std::string& operation) {
  static const std::map<std::string, std::string> verbi = {
      {"read", "leggere"},
      {"write", "scrivere"},
      {"create", "creare"},
      {"create folder", "creare la cartella"},
      {"delete", "cancellare"},
      {"rename", "rinominare"},
      {"replace", "sostituire"},
      {"flush", "rendere durevole"},
      {"flush folder", "rendere durevole la cartella"},
      {"close", "chiudere"},
      {"lock", "riservare la cartella"},
      {"list", "elencare la cartella"},
      {"inspect", "esaminare"},
      {"locate", "trovare"},
      {"convert", "convertire"},
  };
  const auto verbo = verbi.find(operation);
  return verbo == verbi.end() ? operation : verbo->second;
}

}  // namespace

FileError::FileError(std::string operation, std::string path, std::string reason)
    : std::runtime_error("impossibile " + in_italiano(operation) + " '" + path + "': " + reason),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

bool is_temporary_name(std::string_view name) {
  if (name.size() != temporary_prefix.size() + temporary_random_length + temporary_suffix.size())
    return false;
  if (name.substr(0, temporary_prefix.size()) != temporary_prefix) return false;
  if (name.substr(name.size() - temporary_suffix.size()) != temporary_suffix) return false;
  const auto random = name.substr(temporary_prefix.size(), temporary_random_length);
  return std::all_of(random.begin(), random.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string lock_timeout_reason(std::chrono::milliseconds timeout) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
  return "ancora in uso da un'altra esecuzione dopo " +
         (seconds > 0 ? std::to_string(seconds) + " s" : std::to_string(timeout.count()) + " ms");
}

std::optional<std::string> FileSystem::read_standard_input(std::size_t limit) {
  (void)limit;
  throw FileError("read", "-", "qui non c'è un ingresso standard");
}

void FileSystem::write_stream(int descriptor, const std::string& path, std::string_view bytes) {
  (void)descriptor;
  (void)bytes;
  throw FileError("write", path, "su questo sistema non nomina un flusso");
}

std::unique_ptr<Folder> FileSystem::lock_folder(const std::string& path) {
  auto folder = open_locked_folder(path, waiting_);
  if (folder->first()) {
    // Nothing else of the programs writes here while the lock is held, so a
    // temporary of their pattern is a killed run's. Anything that is not a
    // plain file was not made by them and stays; a left-over that cannot be
    // removed harms nobody.
    for (const auto& name : folder->names()) {
      if (!is_temporary_name(name)) continue;
      try {
        if (folder->kind(name) == FileKind::regular) folder->remove(name);
      } catch (const FileError&) {
      }
    }
  }
  return folder;
}

namespace {

class InputInMemory : public InputFile {
 public:
  explicit InputInMemory(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= bytes_.size()) return 0;
    const auto n = std::min<std::uint64_t>(size, bytes_.size() - offset);
    std::copy_n(bytes_.data() + offset, n, buffer);
    return static_cast<std::size_t>(n);
  }

 private:
  std::string bytes_;
};

}  // namespace

std::unique_ptr<InputFile> input_from_bytes(std::string bytes) {
  return std::make_unique<InputInMemory>(std::move(bytes));
}

std::optional<std::unique_ptr<InputFile>> FileSystem::open_input(const std::string& path, std::size_t limit) {
  auto bytes = read_regular_at_most(path, limit);
  if (!bytes) return std::nullopt;
  return input_from_bytes(std::move(*bytes));
}

std::string FileSystem::read_file(const std::string& path) {
  auto bytes = read_at_most(path, largest_text);
  if (!bytes) throw FileError("read", path, "più grande di " + std::to_string(largest_text) + " byte");
  return std::move(*bytes);
}

namespace {

// One block of a file on its way to it: its bytes, and where they go when
// they belong to a part.
struct Block {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::optional<std::uint64_t> at;
};

std::unique_ptr<char[]> new_block() { return std::make_unique_for_overwrite<char[]>(write_block); }

void write_block_to(OutputFile& out, const Block& block) {
  const std::string_view bytes(block.bytes.get(), block.size);
  if (block.at) {
    out.write_at(*block.at, bytes);
  } else {
    out.write(bytes);
  }
}

// Writes the full blocks of a file from a thread of its own, in the order
// they come, and gives the emptied ones back: the encoder makes the next
// block while the system copies the last, which where flushing costs little
// takes as long as making it. A failure is thrown to the encoder at its next
// block, or at drain(); the blocks after it are not written.
class WriteBehind {
 public:
  explicit WriteBehind(OutputFile& out) : out_(out), thread_([this] { run(); }) {}
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  // Drops what is not written yet: the file is given up.
  ~WriteBehind() {
    {
      std::lock_guard lock(mutex_);
      queue_.clear();
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // Queues `full` and returns an empty block, waiting while `in_flight`
  // blocks are already under way.
  std::unique_ptr<char[]> swap(Block full) {
    std::unique_lock lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    queue_.push_back(std::move(full));
    changed_.notify_all();
    if (made_ < in_flight) {
      ++made_;
      lock.unlock();
      return new_block();
    }
    changed_.wait(lock, [&] { return !empty_.empty() || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    auto block = std::move(empty_.back());
    empty_.pop_back();
    return block;
  }

  // Waits for every queued block to be written.
  void drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return (queue_.empty() && !writing_) || failure_; });
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  static constexpr int in_flight = 4;

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      Block block = std::move(queue_.front());
      queue_.pop_front();
      writing_ = true;
      lock.unlock();
      std::exception_ptr failure;
      try {
        write_block_to(out_, block);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      writing_ = false;
      if (failure) {
        failure_ = failure;
        queue_.clear();
      }
      empty_.push_back(std::move(block.bytes));
      changed_.notify_all();
    }
  }

  OutputFile& out_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> queue_;
  std::vector<std::unique_ptr<char[]>> empty_;
  int made_ = 0;  // blocks made for the encoder beyond its first
  bool writing_ = false;
  bool stop_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: it starts once the rest is there
};

// Collects the encoders' bytes into blocks for the temporary file, and
// gives encoders that make their bytes in place room in the block itself;
// the blocks of a part go to their place in it. Past the first blocks of a
// large file the blocks are written behind (WriteBehind), where the file
// says that pays.
class BlockSink : public ByteSink {
 public:
  explicit BlockSink(OutputFile& out, std::optional<std::uint64_t> at = std::nullopt,
                     BlockSink* owner = nullptr)
      : out_(out), at_(at), owner_(owner), block_(new_block()) {}
  BlockSink(const BlockSink&) = delete;
  BlockSink& operator=(const BlockSink&) = delete;
  ~BlockSink() override = default;

  void append(std::string_view bytes) override {
    if (used_ + bytes.size() > write_block) flush_block();
    if (bytes.size() >= write_block) {
      // Too large to gather: written at once, after every block before it.
      if (WriteBehind* behind = root().behind_.get()) behind->drain();
      put_now(bytes);
      return;
    }
    std::copy(bytes.begin(), bytes.end(), block_.get() + used_);
    used_ += bytes.size();
  }
  std::span<char> room(std::size_t at_least) override {
    if (at_least > write_block) return {};
    if (write_block - used_ < at_least) flush_block();
    return {block_.get() + used_, write_block - used_};
  }
  void advance(std::size_t bytes) override { used_ += bytes; }
  ByteSink* part_at(std::uint64_t offset) override {
    if (part_ || owner_ || !out_.writes_at_offsets()) return nullptr;
    part_ = std::make_unique<BlockSink>(out_, offset, this);
    return part_.get();
  }
  // Everything handed over is in the file.
  void flush() {
    flush_block();
    if (part_) part_->flush();
    if (behind_) behind_->drain();
  }

 private:
  // Blocks written in place before a file counts as large.
  static constexpr int blocks_before_behind = 8;

  BlockSink& root() { return owner_ ? *owner_ : *this; }

  void flush_block() {
    if (used_ == 0) return;
    BlockSink& root = this->root();
    if (!root.behind_ && ++root.blocks_ > blocks_before_behind && out_.writes_behind()) {
      root.behind_ = std::make_unique<WriteBehind>(out_);
    }
    if (root.behind_) {
      block_ = root.behind_->swap({std::move(block_), used_, at_});
      if (at_) *at_ += used_;
    } else {
      put_now({block_.get(), used_});
    }
    used_ = 0;
  }
  void put_now(std::string_view bytes) {
    if (!at_) return out_.write(bytes);
    out_.write_at(*at_, bytes);
    *at_ += bytes.size();
  }

  OutputFile& out_;
  std::optional<std::uint64_t> at_;  // where a part's next bytes go
  BlockSink* owner_;                 // the sink of the whole file, for a part
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
  int blocks_ = 0;  // of the whole file, handed over in place
  std::unique_ptr<BlockSink> part_;
  std::unique_ptr<WriteBehind> behind_;  // last: its thread ends before the rest goes
};

// The person running the program knows the file, not its temporary twin.
FileError for_file(const FileError& failure, const std::string& path) {
  return FileError(failure.operation(), path, failure.reason());
}

}  // namespace

const char* refusal_of(FileKind kind) {
  switch (kind) {
    case FileKind::folder: return "è una cartella, non un file";
    case FileKind::other: return "è un dispositivo, una FIFO o un socket, non un file";
    default: return nullptr;
  }
}

// One file of the set on its way.
struct FileSet::Piece {
  std::string path;
  Folder* folder;
  std::string name;
  std::unique_ptr<OutputFile> temporary;
  std::string temporary_name;  // kept once the temporary is closed
};

FileSet::FileSet(FileSystem& fs, Flush flush) : fs_(fs), flush_(flush) {}

FileSet::~FileSet() { remove_temporaries(0); }

void FileSet::remove_temporaries(std::size_t from_step) {
  for (std::size_t step = from_step; step < steps_.size(); ++step) {
    for (auto& piece : steps_[step]) {
      if (piece.temporary_name.empty()) continue;
      piece.temporary.reset();
      // The failure that brought us here is the one worth reporting.
      try {
        piece.folder->remove(piece.temporary_name);
      } catch (const FileError&) {
      }
      piece.temporary_name.clear();
    }
  }
  steps_.resize(std::min(from_step, steps_.size()));
}

void FileSet::add(const std::vector<FileToWrite>& files) { add(files, false); }

void FileSet::add_to_last_step(const std::vector<FileToWrite>& files) { add(files, !steps_.empty()); }

void FileSet::add(const std::vector<FileToWrite>& files, bool to_last_step) {
  std::vector<Piece> step;
  std::set<std::string> named = paths_;
  std::set<std::string> new_folders;
  for (const auto& file : files) {
    if (!named.insert(file.path).second)
      throw FileError("replace", file.path, "nominato due volte nello stesso insieme");
    auto [folder, name] = fs_.split_path(file.path);
    if (!folders_.count(folder)) new_folders.insert(folder);
    step.push_back({file.path, nullptr, std::move(name), nullptr, {}});
  }
  // In the order of their paths, so two runs that write into the same two
  // folders cannot each hold one and wait for the other.
  for (const auto& path : new_folders) folders_.emplace(path, fs_.lock_folder(path));
  for (auto& piece : step) {
    piece.folder = folders_.at(fs_.split_path(piece.path).first).get();
    if (const char* refusal = refusal_of(piece.folder->kind(piece.name))) {
      throw FileError("replace", piece.path, refusal);
    }
  }

  if (!to_last_step) steps_.emplace_back();
  auto& pieces = steps_.back();
  const std::size_t first = pieces.size();
  for (auto& piece : step) pieces.push_back(std::move(piece));
  std::size_t current = first;
  try {
    for (; current < pieces.size(); ++current) {
      auto& piece = pieces[current];
      piece.temporary = piece.folder->create_temporary(piece.name);
      piece.temporary_name = piece.temporary->name();
      BlockSink sink(*piece.temporary);
      files[current - first].write(sink);
      sink.flush();
      if (flush_ == Flush::yes) piece.temporary->start_flush();
    }
  } catch (const FileError& failure) {
    const std::string path = pieces[current].path;
    remove_temporaries(steps_.size() - 1);
    throw for_file(failure, path);
  } catch (...) {
    remove_temporaries(steps_.size() - 1);
    throw;
  }
  paths_ = std::move(named);
}

void FileSet::commit() {
  // Every temporary reaches the device before the first rename; a step
  // with a file that cannot be flushed is dropped with the steps after it.
  std::optional<FileError> failure;
  std::size_t whole_steps = steps_.size();
  try {
    for (std::size_t step = 0; step < steps_.size() && !failure; ++step) {
      for (auto& piece : steps_[step]) {
        try {
          if (flush_ == Flush::yes) {
            piece.temporary->finish();
          } else {
            piece.temporary->close();
          }
          piece.temporary.reset();
        } catch (const FileError& error) {
          failure = for_file(error, piece.path);
          whole_steps = step;
          break;
        }
      }
    }
  } catch (...) {
    remove_temporaries(0);
    throw;
  }
  remove_temporaries(whole_steps);

  bool renamed = false;
  bool stopped = false;
  for (auto& step : steps_) {
    for (auto& piece : step) {
      try {
        piece.folder->rename(piece.temporary_name, piece.name);
        piece.temporary_name.clear();
        renamed = true;
      } catch (const FileError& error) {
        if (!failure) failure = for_file(error, piece.path);
        stopped = true;
        break;
      }
    }
    if (stopped) break;
  }
  remove_temporaries(0);
  paths_.clear();

  // The renames are durable only with their folders; a folder that cannot
  // say so is the failure to report when nothing failed before.
  if (renamed && flush_ == Flush::yes) {
    for (auto& [_, folder] : folders_) {
      try {
        folder->flush();
      } catch (const FileError& error) {
        if (!failure) failure = error;
      }
    }
  }
  folders_.clear();
  if (failure) throw *failure;
}

void replace_files(FileSystem& fs, const std::vector<FileToWrite>& files, Flush flush) {
  FileSet set(fs, flush);
  set.add(files);
  set.commit();
}

void replace_file(FileSystem& fs, const std::string& path, std::string_view bytes) {
  replace_files(fs, {{path, [bytes](ByteSink& out) { out.append(bytes); }}});
}

}  // namespace scenario::platform
