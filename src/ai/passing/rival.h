#pragma once
// Rival: what a driver keeps about one other car, by that car's slot id:
// how long it has been held up behind it and the pressure built up to pass
// it, the pass decision towards it and what it saw of it last step. Times
// are session seconds; -1 means "not now" or "at once" as noted.
#include <cstdint>

struct Rival {
  // Pass decisions.
  static constexpr std::int32_t kNoDecision = 0;
  static constexpr std::int32_t kPassRight = 1;
  static constexpr std::int32_t kPassLeft = 2;
  static constexpr std::int32_t kNoPass = 5;
  static constexpr std::int32_t kStayBehind = 16;

  // Held up and building pressure to pass.
  float heldUntil = 0.0f;
  float pressureStart = 0.0f;
  // When a pass may be tried; -1 not now.
  float passAttemptAt = -1.0f;
  float maxPressure = 0.0f;
  float pressure = 0.0f;
  float pressureUntil = 0.0f;
  // The pass decision and when it is next looked at (-1: at once).
  float decisionAt = -1.0f;
  std::int32_t passDecision = kNoDecision;
  // Until then a pass still in line with the other car stands: it is
  // pulling out, and shows no closing speed before it is out.
  float pullOutUntil = -1.0f;
  // 1, or 2 (one side-by-side run in a hundred) for the gap kept behind.
  std::int32_t laneChoice = 1;
  // The other car's speed, gap and class of the latest step.
  float lastOtherSpeed = 0.0f;
  float lastGap = 0.0f;
  std::int32_t lastClass = -1;
  // 1 while the other car counts as alongside.
  std::uint8_t alongside = 0;
};
