#pragma once
// Float4: four floats worked on side by side (the body model's four wheels,
// four look-ahead waypoints at a time). Every lane gets the very operation
// the scalar code would do (IEEE add, subtract, multiply, divide and square
// root, no fused multiply-add), so lane code gives the scalar code's results
// bit for bit; Min and Max keep std::min's and std::max's answers for NaNs
// and signed zeros. SSE, which every x86-64 processor has.
#include <array>
#include <cstddef>
#include <xmmintrin.h>

// Four lane conditions: all bits set where true.
struct Mask4 {
  __m128 bits;
  Mask4 operator&(Mask4 o) const { return {_mm_and_ps(bits, o.bits)}; }
  Mask4 operator|(Mask4 o) const { return {_mm_or_ps(bits, o.bits)}; }
};

struct Float4 {
  __m128 v;

  Float4() : v(_mm_setzero_ps()) {}
  explicit Float4(float s) : v(_mm_set1_ps(s)) {}
  explicit Float4(__m128 x) : v(x) {}
  static Float4 Load(const std::array<float, 4>& a) { return Float4(_mm_loadu_ps(a.data())); }
  void Store(std::array<float, 4>& a) const { _mm_storeu_ps(a.data(), v); }

  Float4 operator+(Float4 o) const { return Float4(_mm_add_ps(v, o.v)); }
  Float4 operator-(Float4 o) const { return Float4(_mm_sub_ps(v, o.v)); }
  Float4 operator*(Float4 o) const { return Float4(_mm_mul_ps(v, o.v)); }
  Float4 operator/(Float4 o) const { return Float4(_mm_div_ps(v, o.v)); }
  // Flips the sign bit, as scalar negation does (NaNs and zeros included).
  Float4 operator-() const { return Float4(_mm_xor_ps(v, _mm_set1_ps(-0.0f))); }

  Mask4 operator<(Float4 o) const { return {_mm_cmplt_ps(v, o.v)}; }
  Mask4 operator<=(Float4 o) const { return {_mm_cmple_ps(v, o.v)}; }
  Mask4 operator>(Float4 o) const { return {_mm_cmpgt_ps(v, o.v)}; }
  Mask4 operator!=(Float4 o) const { return {_mm_cmpneq_ps(v, o.v)}; }
  Mask4 operator==(Float4 o) const { return {_mm_cmpeq_ps(v, o.v)}; }
};

// The lanes where the mask is true as bits 0 to 3.
inline unsigned LaneBits(Mask4 m) { return static_cast<unsigned>(_mm_movemask_ps(m.bits)); }

inline Float4 Sqrt(Float4 a) { return Float4(_mm_sqrt_ps(a.v)); }
inline Float4 Abs(Float4 a) { return Float4(_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)); }
// The processor's min and max answer their second operand unless the first
// is strictly smaller (larger): std::min(a, b) is b < a ? b : a.
inline Float4 Min(Float4 a, Float4 b) { return Float4(_mm_min_ps(b.v, a.v)); }
inline Float4 Max(Float4 a, Float4 b) { return Float4(_mm_max_ps(b.v, a.v)); }
inline Float4 Select(Mask4 m, Float4 ifTrue, Float4 ifFalse) {
  return Float4(_mm_or_ps(_mm_and_ps(m.bits, ifTrue.v), _mm_andnot_ps(m.bits, ifFalse.v)));
}

// One lane's value.
inline float Lane(Float4 a, std::size_t i) {
  std::array<float, 4> out;
  a.Store(out);
  return out[i];
}
