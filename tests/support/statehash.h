#pragma once
// FNV-1a over the bit patterns of floats: two runs that should agree bit for
// bit hash their states and compare the hashes.
#include <cstdint>
#include <cstring>

#include "foundation/math/vector3.h"

class StateHash {
 public:
  void Add(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int k = 0; k < 4; ++k) {
      value_ ^= (bits >> (8 * k)) & 0xffu;
      value_ *= 1099511628211ull;
    }
  }
  void Add(const Vector3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 1469598103934665603ull;
};
