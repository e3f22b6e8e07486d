#pragma once
// Float 3-vector used across the program (vehicles, cameras, world, replays,
// network); it carries no unit of its own. Also holds the helpers for
// rounding floats and packing vectors into fixed point. The small operations
// are inline: the body model and the AI call them in their innermost loops.
#include <cmath>
#include <cstdint>

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // True when all three components are exactly 0.
  bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
  // True when both vectors (a velocity and an angular velocity, say) are
  // exactly zero.
  static bool IsZeroPair(const Vector3& first, const Vector3& second) {
    return first.IsZero() && second.IsZero();
  }

  float Dot(const Vector3& other) const { return x * other.x + y * other.y + z * other.z; }
  float LengthSquared() const { return Dot(*this); }
  float Length() const { return std::sqrt(LengthSquared()); }

  // this = a x b (a or b may be this vector).
  inline void Cross(const Vector3& a, const Vector3& b);
  // Scales to unit length. The caller guarantees a non-zero vector.
  void Normalise() { *this *= 1.0f / Length(); }
  // As Normalise, but a vector of zero length stays unchanged.
  void NormaliseSafe() {
    // Tested on the length rather than the components: a vector so short
    // that its squared length underflows would otherwise turn into NaNs.
    const float length = Length();
    if (length > 0.0f) *this *= 1.0f / length;
  }
  // The same contract as NormaliseSafe, under the engine's name.
  void NormaliseChecked() { NormaliseSafe(); }
  // out = this times (1 / s); out may be this vector.
  void DivideScalar(float s, Vector3& out) const { out = *this * (1.0f / s); }
  // out = (1 - t) a + t b.
  static void Lerp(const Vector3& a, const Vector3& b, Vector3& out, float t) {
    const float u = 1.0f - t;
    out = {u * a.x + t * b.x, u * a.y + t * b.y, u * a.z + t * b.z};
  }

  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3& operator+=(const Vector3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  Vector3& operator-=(const Vector3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  friend Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
  friend Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
  friend Vector3 operator*(Vector3 a, float s) { return a *= s; }
  friend Vector3 operator*(float s, Vector3 a) { return a *= s; }
  friend bool operator==(const Vector3&, const Vector3&) = default;
};
static_assert(sizeof(Vector3) == 12);

// out = a x b; returns out (a or b may be out).
inline Vector3& CrossProduct(const Vector3& a, const Vector3& b, Vector3& out) {
  out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  return out;
}

void Vector3::Cross(const Vector3& a, const Vector3& b) { CrossProduct(a, b, *this); }

// The nearest integer, ties to even (the default rounding mode). A NaN gives
// 0 and values beyond the int range give its nearest end.
int RoundFloatToInt(float f);

// True when no component is infinite or NaN.
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A vector in fixed point: each component in units of 1/2048, so within
// plus or minus 15.9995.
struct PackedVector16 {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t z = 0;
  friend bool operator==(const PackedVector16&, const PackedVector16&) = default;
};
static_assert(sizeof(PackedVector16) == 6);

// Components above 15.9995 become 32767, below -15.9995 -32767, a NaN 0;
// every other one RoundFloatToInt(c * 2048).
void PackVector16(const Vector3& v, PackedVector16& out);
// The inverse: each integer divided by 2048.
Vector3 UnpackVector16(const PackedVector16& packed);
