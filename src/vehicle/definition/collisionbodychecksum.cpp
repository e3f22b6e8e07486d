#include "vehicle/definition/collisionbodychecksum.h"

#include <bit>

void CollisionBodyChecksum::Add(const Vector3& vertex) {
  // Unsigned arithmetic: the sum wraps by design, and wrapping is defined
  // only for unsigned integers.
  const auto weighted = [this](float value, std::int32_t offset) {
    return std::bit_cast<std::uint32_t>(value) * static_cast<std::uint32_t>(factor_ + offset);
  };
  sum_ += weighted(vertex.x, kOffsetX);
  sum_ += weighted(vertex.y, kOffsetY);
  sum_ += weighted(vertex.z, kOffsetZ);
  factor_ *= kStepFactor;
  // Integer division rounds toward zero, as the running factor needs.
  if (factor_ > kFactorBound || factor_ < -kFactorBound) factor_ /= kFactorDivisor;
}
