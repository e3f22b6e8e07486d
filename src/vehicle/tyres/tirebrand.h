#pragma once
// TireBrand: the slip curves and compounds of one tyre file (".tbc").
#include <cstdint>
#include <string>
#include <vector>

#include "vehicle/tyres/tirecompound.h"
#include "vehicle/tyres/tireslipcurve.h"

class TireBrand {
 public:
  static constexpr std::size_t kMaxName = 63;
  // The weights of the brand file's checksum; the same on every machine.
  static constexpr std::uint8_t kChecksumRange = 0x2A;
  static constexpr int kChecksumWeight = 0x13;

  // Empties the brand, then reads the file in two passes: the first counts
  // the [SLIPCURVE] and [COMPOUND] headers, the second parses that many of
  // each. Problems are traced and loading goes on; false only when the file
  // cannot be opened.
  bool Load(const char* path);
  void Clear();

  // Compound n (0-based) or null (traced).
  const TireCompound* GetCompound(std::int32_t index) const;
  // The first curve of that name, case ignored, or null (traced).
  const TireSlipCurve* FindCurve(const char* curveName) const;

  std::int32_t CompoundCount() const { return static_cast<std::int32_t>(compounds.size()); }

  std::string name;  // the file name without folder and extension, upper case
  std::vector<TireSlipCurve> curves;
  std::vector<TireCompound> compounds;
  std::string path;
  std::int32_t checksum = -1;
};
