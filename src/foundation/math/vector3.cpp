#include "foundation/math/vector3.h"

#include <climits>
#include <cmath>

float Vector3::Length() const { return std::sqrt(LengthSquared()); }

void Vector3::Cross(const Vector3& a, const Vector3& b) { CrossProduct(a, b, *this); }

void Vector3::Normalise() { *this *= 1.0f / Length(); }

void Vector3::NormaliseSafe() {
  // Tested on the length rather than the components: a vector so short that
  // its squared length underflows would otherwise turn into NaNs.
  const float length = Length();
  if (length > 0.0f) *this *= 1.0f / length;
}

void Vector3::DivideScalar(float s, Vector3& out) const { out = *this * (1.0f / s); }

void Vector3::Lerp(const Vector3& a, const Vector3& b, Vector3& out, float t) {
  const float u = 1.0f - t;
  out = {u * a.x + t * b.x, u * a.y + t * b.y, u * a.z + t * b.z};
}

Vector3& CrossProduct(const Vector3& a, const Vector3& b, Vector3& out) {
  out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  return out;
}

int RoundFloatToInt(float f) {
  if (std::isnan(f)) return 0;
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
