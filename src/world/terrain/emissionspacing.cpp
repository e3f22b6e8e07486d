/*
 * Decides when the next particle is due and how its lifetime and flow vary. A caller tests a place
 * with EmissionDue and records it with MarkEmission, which restarts both the time and the distance
 * measure.
 */
#include "world/terrain/emissionspacing.h"

#include <cmath>

#include "world/terrain/wheeleffectstate.h"

namespace {

constexpr float kPuffTimeScales[32] = {0.6f, 6.1f, 5.0f, 6.1f, 3.9f, 6.1f, 5.0f, 6.1f, 2.8f, 6.1f, 5.0f,
                                       6.1f, 3.9f, 6.1f, 5.0f, 6.1f, 1.7f, 6.1f, 5.0f, 6.1f, 3.9f, 6.1f,
                                       5.0f, 6.1f, 2.8f, 6.1f, 5.0f, 6.1f, 3.9f, 6.1f, 5.0f, 6.1f};
constexpr float kSprayTimeScales[4] = {1.4f, 2.8f, 1.4f, 4.2f};
constexpr std::int32_t kEveryCar = 104;

}  // namespace

EmissionSpacing SpacingForLevel(std::int32_t level) {
  switch (level) {
    case 2:
      return {0.13888889f, 4.9382715f};
    case 3:
      return {0.083333333f, 1.7777778f};
    case 4:
      return {0.05f, 0.64f};
    // Any level outside 2 to 4 gets the widest spacing.
    default:
      return {0.23148148f, 13.717421f};
  }
}

// Counts first, so a counter at 0 reads entry 1. The byte wraps at 256, a multiple of 32, so the
// cycle stays unbroken.
float PuffTimeScale(std::uint8_t& counter) { return kPuffTimeScales[++counter % 32]; }

float SprayTimeScale(std::uint8_t& counter) { return kSprayTimeScales[++counter % 4]; }

std::int32_t FlowOwner(bool emitterFlow, bool smokeFlow, std::int32_t slot) {
  if (emitterFlow && smokeFlow) return kEveryCar;
  if (emitterFlow || smokeFlow) return slot;
  return -1;
}

bool EmissionDue(const EmissionPlace& last, float x, const Vector3& p, const EmissionSpacing& spacing,
                 float timeFactor, float distanceFactor) {
  const float dx = p.x - last.x;
  const float dz = p.z - last.z;
  // The absolute value lets time running backwards count too. At level 4 with both factors 1, an
  // emission is due after 0.05 s or 0.8 m, as 0.64 is a square; a distance factor of 4 only
  // doubles the distance.
  return std::fabs(x - last.time) > timeFactor * spacing.time ||
         dx * dx + dz * dz > distanceFactor * spacing.distanceSquared;
}

void MarkEmission(EmissionPlace& last, float x, const Vector3& p) { last = {p.x, p.y, p.z, x}; }
