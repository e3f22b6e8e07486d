#pragma once
// PitChoice: one item of the in-car pit menu, laid out like an adjustable
// setup value so that a setup value copies straight into it. Its value is
// current * step + base.
#include <array>
#include <cstdint>

struct GarageValue;

struct PitChoice {
  static constexpr std::size_t kTextSize = 33;

  // Choice 0 of one choice, offered, not wrapping, not locked, no text.
  void Reset() { *this = PitChoice{}; }
  double Value() const { return current * step + base; }
  // Takes the setup value's range and its chosen setting as the current
  // choice (held to the range); applied, the flags and the text stay.
  void CopyFrom(const GarageValue& value);
  // One choice up (+1) or down (-1): past either end it wraps round when the
  // item wraps, else it stays at that end. A locked item does not move.
  void Move(std::int32_t direction);
  // Sets the value text, cut to fit.
  void SetText(const char* value);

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
  std::array<char, kTextSize> text{};
};

// The menu's items, in the order the menu lists them.
inline constexpr std::int32_t kPitMenuItemCount = 28;
using PitChoices = std::array<PitChoice, kPitMenuItemCount>;
