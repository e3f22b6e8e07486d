/*
 * Turns speed and six phases into an eye offset and rotation, three sines for each.
 */
#include "vehiclegfx/cockpitvibration.h"

#include <cmath>

CockpitShake ComputeCockpitShake(const Vector3& velocity, const CockpitShakeSettings& settings,
                                 const std::array<float, 6>& phases) {
  // Speed squared, without a root: twice the speed shakes four times as much.
  const float k = velocity.Dot(velocity) * settings.magnitude;
  CockpitShake shake;
  shake.offset = Vector3{std::sin(phases[0]), std::sin(phases[1]), std::sin(phases[2])} * (k * settings.positionMult);
  shake.rotation =
      Vector3{std::sin(phases[3]), std::sin(phases[4]), std::sin(phases[5])} * (k * settings.orientationMult);
  return shake;
}
