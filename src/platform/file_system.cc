#include "platform/file_system.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace scenario::platform {

FileError::FileError(std::string operation, std::string path, std::string reason)
    : std::runtime_error(path + ": " + operation + ": " + reason),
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
  return "still in use by another run after " +
         (seconds > 0 ? std::to_string(seconds) + " s" : std::to_string(timeout.count()) + " ms");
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

std::string FileSystem::read_file(const std::string& path) {
  auto bytes = read_at_most(path, largest_text);
  if (!bytes) throw FileError("read", path, "larger than " + std::to_string(largest_text) + " bytes");
  return std::move(*bytes);
}

namespace {

// Collects the encoders' small pieces into blocks for the temporary file.
class BlockSink : public ByteSink {
 public:
  explicit BlockSink(OutputFile& out) : out_(out) { block_.reserve(write_block); }
  void append(std::string_view bytes) override {
    if (block_.size() + bytes.size() > write_block) flush();
    if (bytes.size() >= write_block) {
      out_.write(bytes);
    } else {
      block_.append(bytes);
    }
  }
  void flush() {
    if (!block_.empty()) out_.write(block_);
    block_.clear();
  }

 private:
  OutputFile& out_;
  std::string block_;
};

const char* refusal_of(FileKind kind) {
  switch (kind) {
    case FileKind::folder: return "is a folder, not a file";
    case FileKind::other: return "is a device, a FIFO or a socket, not a file";
    default: return nullptr;
  }
}

// One file of the set on its way.
struct Piece {
  const FileToWrite* file;
  Folder* folder;
  std::string name;
  std::unique_ptr<OutputFile> temporary;
  std::string temporary_name;  // kept once the temporary is closed
};

// Removes every temporary that was not renamed; the failure that brought us
// here is the one worth reporting.
void remove_temporaries(std::vector<Piece>& pieces) {
  for (auto& piece : pieces) {
    if (piece.temporary_name.empty()) continue;
    piece.temporary.reset();
    try {
      piece.folder->remove(piece.temporary_name);
    } catch (const FileError&) {
    }
    piece.temporary_name.clear();
  }
}

// The person running the program knows the file, not its temporary twin.
[[noreturn]] void rethrow_for(const FileError& failure, const std::string& path) {
  throw FileError(failure.operation(), path, failure.reason());
}

}  // namespace

void replace_files(FileSystem& fs, const std::vector<FileToWrite>& files) {
  // The folders in the order of their paths, so two runs that write into the
  // same two folders cannot each hold one and wait for the other.
  std::map<std::string, std::unique_ptr<Folder>> folders;
  std::vector<Piece> pieces;
  std::set<std::string> paths;
  for (const auto& file : files) {
    if (!paths.insert(file.path).second) throw FileError("replace", file.path, "named twice in one set");
    auto [folder, name] = fs.split_path(file.path);
    folders.emplace(folder, nullptr);
    pieces.push_back({&file, nullptr, std::move(name), nullptr, {}});
  }
  for (auto& [path, folder] : folders) folder = fs.lock_folder(path);
  for (auto& piece : pieces) {
    piece.folder = folders.at(fs.split_path(piece.file->path).first).get();
    if (const char* refusal = refusal_of(piece.folder->kind(piece.name))) {
      throw FileError("replace", piece.file->path, refusal);
    }
  }

  const Piece* current = nullptr;
  try {
    for (auto& piece : pieces) {
      current = &piece;
      piece.temporary = piece.folder->create_temporary(piece.name);
      piece.temporary_name = piece.temporary->name();
      BlockSink sink(*piece.temporary);
      piece.file->write(sink);
      sink.flush();
      piece.temporary->start_flush();
    }
    for (auto& piece : pieces) {
      current = &piece;
      piece.temporary->finish();
      piece.temporary.reset();
    }
  } catch (const FileError& failure) {
    remove_temporaries(pieces);
    rethrow_for(failure, current->file->path);
  } catch (...) {
    remove_temporaries(pieces);
    throw;
  }

  for (auto& piece : pieces) {
    try {
      piece.folder->rename(piece.temporary_name, piece.name);
      piece.temporary_name.clear();
    } catch (const FileError& failure) {
      remove_temporaries(pieces);
      for (auto& [_, folder] : folders) {
        try {
          folder->flush();
        } catch (const FileError&) {
        }
      }
      rethrow_for(failure, piece.file->path);
    }
  }
  for (auto& [_, folder] : folders) folder->flush();
}

void replace_file(FileSystem& fs, const std::string& path, std::string_view bytes) {
  replace_files(fs, {{path, [bytes](ByteSink& out) { out.append(bytes); }}});
}

}  // namespace scenario::platform
