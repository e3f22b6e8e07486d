#pragma once
// How loud the crowd is: a level 0..1 that moves toward a target set by the
// session (its type and phase, race control's times and laps), at most
// 0.125 per second.
#include <cstdint>

struct CrowdSession {
  std::int32_t sessionType = 0;
  std::int32_t phase = 0;
  float now = 0.0f;  // session time
  float sessionStart = 0.0f;
  float sessionEnd = 0.0f;
  float countdownTime = 0.0f;  // race control's reference time of the start countdown
  std::int32_t raceLaps = 0;
  std::int32_t leaderLaps = 0;
};

float CrowdTarget(const CrowdSession& session);
// The level after dt seconds toward the target.
float StepCrowdLevel(float level, float target, float dt);
