#pragma once
// The entries of a folder on the real file system, with the attributes the
// program looks at (kind, read-only, times, size).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Nanoseconds since 1970-01-01 UTC.
using FileTime = std::int64_t;

struct FolderEntry {
  std::string name;       // without folder
  bool isFolder = false;  // a folder, or a link to one
  bool isFile = false;    // a regular file, or a link to one
  bool isLink = false;    // a symbolic link (the other fields describe its target)
  bool readOnly = false;  // the owner may not write it
  std::uint64_t size = 0;
  FileTime creationTime = 0;  // birth time where the file system keeps one, else the last write
  FileTime lastAccessTime = 0;
  FileTime lastWriteTime = 0;
  // Identity on the system (device and file number): equal for two names of one file.
  std::uint64_t device = 0;
  std::uint64_t fileNumber = 0;
};

// The entries of a folder (a program path, resolved with ResolvePath), without
// "." and "..", sorted by name without regard to case (ASCII; names equal that
// way by their bytes), so every machine lists a folder in the same order. An
// entry whose target cannot be examined (a dangling link) is neither file nor
// folder. Nothing when the folder cannot be read.
std::optional<std::vector<FolderEntry>> ListFolder(std::string_view folder);

// The entry for one program path (links followed); nothing when it does not exist.
std::optional<FolderEntry> ReadFolderEntry(std::string_view path);

}  // namespace platform
