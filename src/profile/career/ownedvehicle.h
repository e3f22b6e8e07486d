#pragma once
// OwnedVehicle: a vehicle of the career: its file, skin, upgrades, distance
// driven, the money spent on it, and the cockpit seat and mirror
// adjustments.
#include <array>
#include <cstdint>
#include <string>

#include "profile/content/upgradeselection.h"

class FileStream;
class TextReader;

class OwnedVehicle {
 public:
  // Marks a Seat or Mirror value as unset; cameras ignore a pair unless both
  // values are under 5.
  static constexpr float kNotSet = 10.0f;

  // The block after its "[VEHICLE]" line: key lines, then from the line
  // "UpgradeList:" the upgrade selection up to an empty line, where the block
  // ends (an empty line before it ends it too). The number of key lines read.
  std::int32_t Read(TextReader& reader);
  // The "[VEHICLE]" block with its upgrade lines and its empty line.
  bool Write(FileStream& stream) const;

  std::int32_t ID = -1;
  std::string File;
  std::string Skin;
  UpgradeSelection upgrades;
  std::int32_t MetersDriven = 0;
  std::int32_t MoneySpent = 0;
  bool FreeVehicle = false;
  std::array<float, 2> Seat{kNotSet, kNotSet};
  std::array<float, 2> Mirror{kNotSet, kNotSet};
};
