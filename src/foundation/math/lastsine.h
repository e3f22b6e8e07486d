#pragma once
// The sine of the last argument asked for, kept: asking again for the same
// argument (bit for bit) gives the same value without working it out again.
// For a phase that stays put while many callers read it, such as a time
// that only moves from one step to the next.
#include <bit>
#include <cmath>
#include <cstdint>

class LastSine {
 public:
  float Of(float x) {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    if (!known_ || bits != bits_) {
      bits_ = bits;
      value_ = std::sin(x);
      known_ = true;
    }
    return value_;
  }

 private:
  std::uint32_t bits_ = 0;
  float value_ = 0.0f;
  bool known_ = false;
};
