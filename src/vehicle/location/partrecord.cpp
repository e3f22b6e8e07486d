/*
 * Compares whole records as unsigned bytes and decides how much of one record needs sending.
 */
#include "vehicle/location/partrecord.h"

#include <cstring>

int PartRecord::Compare(const PartRecord& a, const PartRecord& b) {
  return std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size());
}

int PartRecord::SendLength() const {
  // Bytes 12 to 15 are not looked at, so a record with only those set still gives 6.
  for (std::size_t i = 6; i < 12; ++i) {
    if (bytes[i] != 0) return 16;
  }
  return 6;
}
