#pragma once
// PitChoice: one item of the in-car pit menu, laid out like an adjustable
// setup value so that a setup value copies straight into it. Its value is
// current * step + base.
#include <array>
#include <cstdint>

struct PitChoice {
  // Choice 0 of one choice, offered, not wrapping, not locked, no text.
  void Reset() { *this = PitChoice{}; }
  double Value() const { return current * step + base; }

  double base = 0.0;
  double step = 0.0;
  std::int32_t count = 1;
  std::int32_t current = 0;
  // The choice fitted to the car (fenders to spring rubbers).
  std::int32_t applied = 0;
  std::uint8_t available = 1;
  std::uint8_t wraps = 0;
  std::uint8_t locked = 0;
  // The value text the menu shows.
  std::array<char, 33> text{};
};

// The menu's items, in the order the menu lists them.
inline constexpr std::int32_t kPitMenuItemCount = 28;
using PitChoices = std::array<PitChoice, kPitMenuItemCount>;
