#pragma once
// GearRatios: the gear and final-drive pairs a car may be given, read from its
// gear file, each list sorted from the largest ratio to the smallest, and the
// bevel pair (30, 42 unless the file says otherwise).
#include <cstdint>
#include <string>
#include <vector>

#include "vehicle/gears/gearpair.h"

class GearRatios {
 public:
  // Empties both lists; the bevel stays.
  void Clear();
  // Clears, then reads the gear file (plain text, not through the file
  // stream). False, with both lists empty, when it cannot be opened. Pairs
  // whose first number is not above 0 are refused with a trace line.
  bool Load(const std::string& path);
  void CopyFrom(const GearRatios& other);

  std::int32_t GearCount() const { return static_cast<std::int32_t>(gears_.size()); }
  std::int32_t FinalCount() const { return static_cast<std::int32_t>(finals_.size()); }
  // The numbers of a pair; 0 for an index outside the list.
  std::int32_t GearFirst(std::int32_t index) const;
  std::int32_t GearSecond(std::int32_t index) const;
  std::int32_t FinalFirst(std::int32_t index) const;
  std::int32_t FinalSecond(std::int32_t index) const;
  // Gear ratio x final ratio x bevel ratio; 0 for an index outside its list
  // or a first number that is not above 0.
  double OverallRatio(std::int32_t gear, std::int32_t final) const;
  // Final ratio x bevel ratio; 0 as OverallRatio.
  double FinalRatio(std::int32_t final) const;

  GearPair bevel{30, 42};

 private:
  std::vector<GearPair> gears_;
  std::vector<GearPair> finals_;
};
