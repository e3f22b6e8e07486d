#pragma once
// The sum that ties a car's collision-body mesh to its physics file: the
// physics file declares the value ("CollisionBodyChecksum") and the loaded
// graphics must add up to it. The content tools write the value with this
// same class, so the constants below must never change on their own.
#include <cstdint>

#include "foundation/math/vector3.h"

class CollisionBodyChecksum {
 public:
  // Adds one vertex; vertices are added in mesh order, then vertex order.
  void Add(const Vector3& vertex);
  std::int32_t Value() const { return static_cast<std::int32_t>(sum_); }

 private:
  std::uint32_t sum_ = 0;
  std::int32_t factor_ = kStartFactor;

  static constexpr std::int32_t kStartFactor = 7919;
  static constexpr std::int32_t kStepFactor = -31;
  static constexpr std::int32_t kFactorBound = 1 << 20;
  static constexpr std::int32_t kFactorDivisor = 1 << 12;
  static constexpr std::int32_t kOffsetX = 3;
  static constexpr std::int32_t kOffsetY = 101;
  static constexpr std::int32_t kOffsetZ = 997;
};
