/*
 * Picks a crowd target from the session's type and phase, and moves the current level toward it in
 * bounded steps. Both are pure functions; the caller keeps the level between calls.
 */
#include "audio/module/crowdlevel.h"

#include <algorithm>

namespace {

float Clamped(float value, float low) { return std::clamp(value, low, 1.0f); }

float QualifyingTarget(const CrowdSession& s) {
  if (s.phase == 5) {
    const float span = s.sessionEnd - s.sessionStart;
    const float f = span != 0.0f ? (s.now - s.sessionStart) / span : 1.0f;
    // Rises with the square of the elapsed share: 0.5 at the start, 0.65 halfway, and held at 1
    // from about 0.91 on.
    return Clamped(0.5f + 0.6f * f * f, 0.5f);
  }
  if (s.phase == 8) return Clamped(1.0f - 0.008f * (s.now - s.sessionEnd), 0.25f);
  return 0.34f;
}

float RaceTarget(const CrowdSession& s) {
  switch (s.phase) {
    case 1:
    case 2:
      return 0.44f;
    case 3:
      return 0.5f;
    case 4:
      // Ten seconds before countdownTime + 5 this gives 0.7.
      return Clamped(1.0f - 0.03f * (s.countdownTime + 5.0f - s.now), 0.5f);
    case 5: {
      const float f = s.raceLaps <= 1 ? 1.0f
                                      : static_cast<float>(s.leaderLaps) / static_cast<float>(s.raceLaps - 1);
      // Loudest at both ends of the race: 1 at f = 0, 0.5 at half distance, 1 again on the last
      // lap.
      return Clamped(0.5f + 2.0f * (0.5f - f) * (0.5f - f), 0.5f);
    }
    case 8:
      return Clamped(1.0f - 0.003f * (s.now - s.sessionEnd), 0.25f);
    default:
      return 0.38f;
  }
}

}  // namespace

float CrowdTarget(const CrowdSession& s) {
  if (s.sessionType == 3) return 0.28f;
  if (s.sessionType == 4) return 0.31f;
  if (s.sessionType >= 5 && s.sessionType <= 8) return QualifyingTarget(s);
  if (s.sessionType == 9) return 0.32f;
  if (s.sessionType >= 10 && s.sessionType <= 13) return RaceTarget(s);
  return 0.25f;
}

float StepCrowdLevel(float level, float target, float dt) {
  // The cap is reached at dt = 0.4; longer steps move no further.
  const float step = std::min(0.125f * dt, 0.05f);
  return target > level ? std::min(level + step, target) : std::max(level - step, target);
}
