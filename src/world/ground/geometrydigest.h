#pragma once
// A 32-bit digest of ground geometry: every folded face adds a weighted sum
// of the bit patterns of its nine coordinates; the weights run on with every
// face, so the digest changes when any folded coordinate changes and when
// faces change places. Its constants are fixed: a cache written by one build
// of the program is recognised by every other.
#include <cstdint>

#include "foundation/math/vector3.h"

class GeometryDigest {
 public:
  std::int32_t Value() const { return static_cast<std::int32_t>(value_); }
  // Adds the face with corners a, b, c (as stored: single precision).
  void Fold(const Vector3& a, const Vector3& b, const Vector3& c);

 private:
  static constexpr std::uint32_t kSeed = 0x6A09E667u;
  static constexpr std::uint32_t kFirstWeight = 7u;
  static constexpr std::uint32_t kWeightLimit = 65521u;
  static constexpr std::uint32_t kWeightPullBack = 65497u;
  static constexpr std::uint32_t kFaceConstant = 0x9E3779B9u;

  std::uint32_t value_ = kSeed;
  std::uint32_t weight_ = kFirstWeight;
};
