/*
 * Scans a text file for the first line where "Max Vehicles" is followed by an equals sign and
 * answers its number, or 0.
 */
#include "maxvehicles.h"

#include <cstdlib>
#include <fstream>

namespace {

constexpr long kMostVehicles = 104;

}  // namespace

int ReadMaxVehicles(const std::string& path) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const std::size_t key = line.find("Max Vehicles");
    const std::size_t equals = line.find('=');
    if (key == std::string::npos || equals == std::string::npos || equals < key) continue;
    const long value = std::strtol(line.c_str() + equals + 1, nullptr, 10);
    // That first line decides: 105 gives 0 without trying later lines.
    return value >= 1 && value <= kMostVehicles ? static_cast<int>(value) : 0;
  }
  return 0;
}
