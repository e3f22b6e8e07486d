#pragma once
// A force-feedback effect as the input module describes it, in the units of
// its settings: forces and magnitudes in 1/10000 of full scale, times in
// microseconds, directions +1 or -1 per axis. The haptic back ends turn them
// into their own units.
#include <array>
#include <cstdint>

namespace platform {

enum class HapticKind : std::uint8_t { kPeriodic, kFriction, kDamper, kSpring, kConstant };
// Square waves play as sines (the back end has no square).
enum class HapticWave : std::uint8_t { kSine, kSquare, kTriangle, kSawtoothUp, kSawtoothDown };

struct HapticCondition {
  std::int32_t offset = 0;
  std::int32_t positiveCoefficient = 0;
  std::int32_t negativeCoefficient = 0;
  std::int32_t positiveSaturation = 0;
  std::int32_t negativeSaturation = 0;
  std::int32_t deadBand = 0;
};

struct HapticEffect {
  static constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;
  static constexpr int kMaxAxes = 8;

  HapticKind kind = HapticKind::kPeriodic;
  HapticWave wave = HapticWave::kSine;
  std::uint32_t duration = kInfinite;  // µs
  int axisCount = 1;
  std::array<int, kMaxAxes> axes{};             // axis numbers (0 X, 1 Y, 2 Z, 3-5 rotations)
  std::array<std::int32_t, kMaxAxes> directions{};
  // Periodic.
  std::uint32_t magnitude = 0;
  std::int32_t offset = 0;
  std::uint32_t period = 0;  // µs
  // Conditions, one per axis.
  std::array<HapticCondition, kMaxAxes> conditions{};
  // Constant force with its envelope.
  std::int32_t level = 0;
  std::uint32_t attackLevel = 0;
  std::uint32_t attackTime = 0;  // µs
  std::uint32_t fadeLevel = 0;
  std::uint32_t fadeTime = 0;  // µs
};

}  // namespace platform
