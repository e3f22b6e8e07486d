#pragma once
// Hands a fuzz input to a loader the way real content reaches it: as a file
// in a folder of the fuzzing process's own, or as one of the program's
// in-memory files ("?|name") where the loader reads through FileStream.
// Everything here is reused from input to input: one folder per process,
// files overwritten in place.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "foundation/files/filenames.h"
#include "foundation/files/memoryfile.h"
#include "foundation/files/memoryfilestore.h"

inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    const auto path = std::filesystem::temp_directory_path() / ("velora-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path.string() + "/";
  }();
  return folder;
}

// Writes the bytes to a real file (folders made as needed).
inline void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes the input to FuzzFolder() + name and returns that path.
inline std::string WriteFuzzInput(const std::uint8_t* data, std::size_t size, const char* name) {
  const std::string path = FuzzFolder() + name;
  WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  return path;
}

// Puts the bytes, as they are (no engine header added), into the memory file
// "?|" + name and returns that name for FileStream and the readers.
inline std::string WriteMemoryFile(std::string_view bytes, const char* name) {
  const std::string fullName = std::string("?|") + name;
  MemoryFile* file = memoryFileStore.OpenForWrite(EscapeFileName(fullName), false);
  if (file == nullptr) __builtin_trap();  // a stream still holds it: a leak of the target itself
  file->Write(bytes.data(), static_cast<int>(bytes.size()));
  file->open = false;
  return fullName;
}

inline std::string WriteMemoryInput(const std::uint8_t* data, std::size_t size, const char* name) {
  return WriteMemoryFile(std::string_view(reinterpret_cast<const char*>(data), size), name);
}

// Every byte of the memory file, header included; empty when there is none.
inline std::string MemoryFileBytes(const std::string& fullName) {
  MemoryFile* file = memoryFileStore.OpenForRead(EscapeFileName(fullName));
  if (file == nullptr) return {};
  std::string bytes(static_cast<std::size_t>(file->size), '\0');
  file->Read(bytes.data(), file->size);
  file->open = false;
  return bytes;
}

// The round-trip property: what was saved from the input, loaded and saved
// again, must be the same file. On a difference both files are printed and
// the process stops, so that libFuzzer keeps the input.
inline void RequireSameFile(std::string_view what, const std::string& first, const std::string& second) {
  if (first == second) return;
  std::size_t at = 0;
  while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
  std::fprintf(stderr, "%.*s: the second save differs from the first at byte %zu\n--- first save\n",
               static_cast<int>(what.size()), what.data(), at);
  std::fwrite(first.data(), 1, first.size(), stderr);
  std::fputs("\n--- second save\n", stderr);
  std::fwrite(second.data(), 1, second.size(), stderr);
  std::fputs("\n", stderr);
  __builtin_trap();
}

// Stops the process with a message when a property does not hold.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  __builtin_trap();
}
