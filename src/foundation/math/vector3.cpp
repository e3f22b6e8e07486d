/*
 * Rounds floats to integers with saturation and uses that to pack vectors into 16-bit fixed point
 * and back; 1.5 is stored as 3072.
 */
#include "foundation/math/vector3.h"

#include <climits>
#include <cmath>

int RoundFloatToInt(float f) {
  if (std::isnan(f)) return 0;
  // INT_MAX has no exact float, so the test uses 2^31; -2^31 is itself a valid int.
  if (f >= 2147483648.0f) return INT_MAX;
  if (f < -2147483648.0f) return INT_MIN;
  return static_cast<int>(std::lrint(f));
}

namespace {

std::int16_t PackComponent16(float c) {
  constexpr float kLimit = 15.9995f;
  if (c > kLimit) return 32767;
  if (c < -kLimit) return -32767;
  return static_cast<std::int16_t>(RoundFloatToInt(c * 2048.0f));
}

}  // namespace

void PackVector16(const Vector3& v, PackedVector16& out) {
  out = {PackComponent16(v.x), PackComponent16(v.y), PackComponent16(v.z)};
}

Vector3 UnpackVector16(const PackedVector16& packed) {
  constexpr float kUnit = 1.0f / 2048.0f;
  return {packed.x * kUnit, packed.y * kUnit, packed.z * kUnit};
}
