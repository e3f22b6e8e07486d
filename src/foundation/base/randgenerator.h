#pragma once
// The program's own seedable generator of whole numbers 0..32767, used
// wherever a draw in that range is wanted, so that results never depend on
// the C library's generator.
#include <cstdint>

class RandGenerator {
 public:
  static constexpr int kMax = 32767;

  constexpr RandGenerator() = default;
  void Seed(std::uint32_t seed) { state_ = seed; }
  // Next draw in 0..kMax.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t state_ = 1;
};

// The program-wide generator (main thread).
extern RandGenerator randGenerator;
