/*
 * Sums raw float bits times running weights, wrapping modulo 2^32.
 */
#include "world/ground/geometrydigest.h"

#include <cstring>

void GeometryDigest::Fold(const Vector3& a, const Vector3& b, const Vector3& c) {
  const float coordinates[9] = {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
  std::uint32_t sum = kFaceConstant;
  for (std::uint32_t k = 0; k < 9; ++k) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &coordinates[k], sizeof bits);
    sum += (weight_ + k) * bits;
  }
  value_ += sum;
  weight_ += 9;
  // Weights start faces at 7, 16, 25 and so on up to 65518; the next, 65527, becomes 30.
  if (weight_ > kWeightLimit) weight_ -= kWeightPullBack;
}
