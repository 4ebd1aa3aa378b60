#include "platform/file_system.h"

#include <utility>

namespace scenario::platform {

FileError::FileError(std::string operation, std::string path, std::string reason)
    : std::runtime_error(path + ": " + operation + ": " + reason),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

std::string temporary_path_for(const std::string& path) { return path + ".tmp"; }

void replace_file(FileSystem& fs, const std::string& path, std::string_view bytes) {
  const std::string temporary = temporary_path_for(path);
  try {
    fs.write_file(temporary, bytes);
    fs.rename_file(temporary, path);
  } catch (const FileError& failure) {
    try {
      if (fs.file_exists(temporary)) fs.remove_file(temporary);
    } catch (const FileError&) {
      // The original failure is the one worth reporting.
    }
    // The person running the program knows the file, not its temporary twin.
    throw FileError(failure.operation(), path, failure.reason());
  }
  fs.sync_folder_of(path);
}

void replace_files(FileSystem& fs, const std::vector<FileToWrite>& files) {
  // Held whole for now; replaced by a streaming set writer.
  std::vector<std::string> contents;
  for (const auto& file : files) {
    StringSink sink;
    file.write(sink);
    contents.push_back(std::move(sink.bytes()));
  }
  for (std::size_t i = 0; i < files.size(); ++i) replace_file(fs, files[i].path, contents[i]);
}

}  // namespace scenario::platform
