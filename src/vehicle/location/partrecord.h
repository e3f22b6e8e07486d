#pragma once
// The 16-byte record of a car's detachable parts as the graphics keep it
// and the network carries it.
#include <array>
#include <cstdint>

struct PartRecord {
  std::array<std::uint8_t, 16> bytes{};

  // Byte-wise order of two records; 0 when equal.
  static int Compare(const PartRecord& a, const PartRecord& b);
  // The bytes worth sending: 6 when the third word and the upper half of
  // the second word are zero, else all 16.
  int SendLength() const;
};
static_assert(sizeof(PartRecord) == 16);
