#pragma once
// Seeds for targets whose inputs our own writers make: written into the
// first corpus folder named on the command line when it has none yet.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The first argument that is not a flag: the corpus folder; empty when none.
inline std::string FuzzCorpusFolder(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') return argv[i];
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
