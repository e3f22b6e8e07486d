#pragma once
// SetupFileHeader: what a setup file's header says of the car it was made
// for: its class words, its packed upgrade selection, its vehicle file, its
// upgrade class and the chosen level of every upgrade type.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SetupFileHeader {
  std::string classText;
  std::array<std::int32_t, 2> upgradeCode{};  // the 8 packed bytes as two little-endian integers
  std::string vehicleFile;
  std::string upgradeClass;
  std::vector<std::pair<std::string, std::int32_t>> levels;  // type name, chosen level
};
