#pragma once
// More race entries in a copy of the sample content. The sample mod has
// twelve entries, which a larger field would race again; these fields get
// copies of the two sample cars under numbers and drivers of their own.
#include <filesystem>
#include <sstream>
#include <string>

#include "tempfolder.h"

inline constexpr int kSampleEntries = 12;

// The entry's text with its number, first driver and description replaced.
inline std::string RenumberedEntry(const std::string& text, int number) {
  std::istringstream in(text);
  std::string out;
  std::string line;
  const std::string id = std::to_string(number);
  while (std::getline(in, line)) {
    if (line.rfind("Number=", 0) == 0) line = "Number=\"" + id + "\"";
    if (line.rfind("Driver1=", 0) == 0) line = "Driver1=\"Field Driver " + id + "\"";
    if (line.rfind("Description=", 0) == 0) line = "Description=\"Field entry #" + id + "\"";
    out += line + "\n";
  }
  return out;
}

// Adds entries to the content copy until the field can hold the cars.
inline void AddFieldEntries(const std::filesystem::path& content, int cars) {
  const std::filesystem::path vehicles = content / "GameData/Vehicles/Meridian";
  const std::filesystem::path bases[] = {vehicles / "Arvane/A9GT.veh", vehicles / "Korrel/K17GT.veh"};
  for (int extra = 0; kSampleEntries + extra < cars; ++extra) {
    const std::filesystem::path& base = bases[extra % 2];
    const int number = 100 + extra;
    WriteWholeFile((base.parent_path() / ("Field" + std::to_string(number) + ".veh")).string(),
                   RenumberedEntry(ReadWholeFile(base.string()), number));
  }
}
