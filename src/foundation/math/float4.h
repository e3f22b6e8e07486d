#pragma once
// Float4: four floats worked on side by side, for the body model's four
// wheels. Every lane gets the very operation the scalar code would do (IEEE
// add, subtract, multiply, divide and square root, no fused multiply-add),
// so lane code gives the scalar code's results bit for bit; Min and Max keep
// std::min's and std::max's answers for NaNs and signed zeros.
#include <array>
#include <cmath>
#include <cstddef>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#if defined(__SSE__)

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
};

inline Float4 Sqrt(Float4 a) { return Float4(_mm_sqrt_ps(a.v)); }
inline Float4 Abs(Float4 a) { return Float4(_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)); }
// The processor's min and max answer their second operand unless the first
// is strictly smaller (larger): std::min(a, b) is b < a ? b : a.
inline Float4 Min(Float4 a, Float4 b) { return Float4(_mm_min_ps(b.v, a.v)); }
inline Float4 Max(Float4 a, Float4 b) { return Float4(_mm_max_ps(b.v, a.v)); }
inline Float4 Select(Mask4 m, Float4 ifTrue, Float4 ifFalse) {
  return Float4(_mm_or_ps(_mm_and_ps(m.bits, ifTrue.v), _mm_andnot_ps(m.bits, ifFalse.v)));
}

#else

struct Mask4 {
  std::array<bool, 4> bits{};
  Mask4 operator&(Mask4 o) const { return Apply(o, [](bool a, bool b) { return a && b; }); }
  Mask4 operator|(Mask4 o) const { return Apply(o, [](bool a, bool b) { return a || b; }); }
  template <typename F>
  Mask4 Apply(Mask4 o, F f) const {
    Mask4 m;
    for (std::size_t i = 0; i < 4; ++i) m.bits[i] = f(bits[i], o.bits[i]);
    return m;
  }
};

struct Float4 {
  std::array<float, 4> v{};

  Float4() = default;
  explicit Float4(float s) : v{s, s, s, s} {}
  static Float4 Load(const std::array<float, 4>& a) {
    Float4 r;
    r.v = a;
    return r;
  }
  void Store(std::array<float, 4>& a) const { a = v; }

  template <typename F>
  Float4 Map(Float4 o, F f) const {
    Float4 r;
    for (std::size_t i = 0; i < 4; ++i) r.v[i] = f(v[i], o.v[i]);
    return r;
  }
  template <typename F>
  Mask4 Test(Float4 o, F f) const {
    Mask4 m;
    for (std::size_t i = 0; i < 4; ++i) m.bits[i] = f(v[i], o.v[i]);
    return m;
  }
  Float4 operator+(Float4 o) const { return Map(o, [](float a, float b) { return a + b; }); }
  Float4 operator-(Float4 o) const { return Map(o, [](float a, float b) { return a - b; }); }
  Float4 operator*(Float4 o) const { return Map(o, [](float a, float b) { return a * b; }); }
  Float4 operator/(Float4 o) const { return Map(o, [](float a, float b) { return a / b; }); }
  Float4 operator-() const { return Map(*this, [](float a, float) { return -a; }); }
  Mask4 operator<(Float4 o) const { return Test(o, [](float a, float b) { return a < b; }); }
  Mask4 operator<=(Float4 o) const { return Test(o, [](float a, float b) { return a <= b; }); }
  Mask4 operator>(Float4 o) const { return Test(o, [](float a, float b) { return a > b; }); }
  Mask4 operator!=(Float4 o) const { return Test(o, [](float a, float b) { return a != b; }); }
};

inline Float4 Sqrt(Float4 a) { return a.Map(a, [](float x, float) { return std::sqrt(x); }); }
inline Float4 Abs(Float4 a) { return a.Map(a, [](float x, float) { return std::fabs(x); }); }
inline Float4 Min(Float4 a, Float4 b) { return a.Map(b, [](float x, float y) { return y < x ? y : x; }); }
inline Float4 Max(Float4 a, Float4 b) { return a.Map(b, [](float x, float y) { return x < y ? y : x; }); }
inline Float4 Select(Mask4 m, Float4 ifTrue, Float4 ifFalse) {
  Float4 r;
  for (std::size_t i = 0; i < 4; ++i) r.v[i] = m.bits[i] ? ifTrue.v[i] : ifFalse.v[i];
  return r;
}

#endif

// One lane's value.
inline float Lane(Float4 a, std::size_t i) {
  std::array<float, 4> out;
  a.Store(out);
  return out[i];
}
