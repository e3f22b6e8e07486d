#pragma once
// Hands a fuzz input to a loader the way real content reaches it: as a file
// in a folder of the fuzzing process's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    const auto path = std::filesystem::temp_directory_path() / ("velora-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path.string() + "/";
  }();
  return folder;
}

// Writes the input to FuzzFolder() + name and returns that path.
inline std::string WriteFuzzInput(const std::uint8_t* data, std::size_t size, const char* name) {
  const std::string path = FuzzFolder() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  return path;
}
