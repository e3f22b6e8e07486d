#pragma once
// Seeds for targets whose inputs our own writers make: written into the
// first corpus folder named on the command line when it has none yet.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The first argument that is not a flag, when it is a folder: the corpus
// folder. Empty when there is none, as when the arguments are files to re-run
// (an artifact), which get no seeds written beside them.
inline std::string FuzzCorpusFolder(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    std::error_code error;
    return std::filesystem::is_directory(argv[i], error) ? std::string(argv[i]) : std::string();
  }
  return {};
}

inline void WriteFuzzSeed(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  if (folder.empty()) return;
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  if (std::filesystem::exists(path)) return;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}
