/*
 * Packs a direction component by component, so a vector longer than one is clamped on each axis
 * and not renormalised.
 */
#include "vehicle/location/packunitvector.h"

#include <cmath>

namespace {

std::int8_t PackComponent(float c) {
  if (c > 1.0f) return 127;
  if (c < -1.0f) return -127;
  // Both range tests above are false for a NaN, so it has to be caught before lround.
  if (std::isnan(c)) return 0;
  return static_cast<std::int8_t>(std::lround(c * 127.0f));
}

}  // namespace

std::array<std::int8_t, 3> PackUnitVectorToBytes(const Vector3& v) {
  return {PackComponent(v.x), PackComponent(v.y), PackComponent(v.z)};
}
