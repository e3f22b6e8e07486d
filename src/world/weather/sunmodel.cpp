/*
 * Describes the sun's path as a circle about the earth's axis. Setup works out its centre and two
 * radius vectors at right angles, then scans the height for sunrise and sunset. GetPosition only
 * evaluates that circle, so it needs an earlier Setup.
 */
#include "world/weather/sunmodel.h"

#include <cmath>

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr float kTilt = 0.41015238f;           // the earth's axis, 23.5 degrees
constexpr float kSunDistance = 149669003264.0f;
constexpr float kDayRate = 0.000072722054f;    // radians per second of the day
constexpr float kSecondsPerRadian = 13750.986f;
constexpr float kTwoPi = 6.2831853f;

}  // namespace

void SunModel::Setup(float newLatitude, float newNorth, float newYearFraction) {
  latitude = newLatitude;
  northDirection = newNorth;
  yearFraction = newYearFraction;
  const float declination = kTilt * std::cos(kTwoPi * (yearFraction - 0.47f));
  const float phi = latitude * kDegrees;
  const float nu = northDirection * kDegrees;
  const Vector3 axis{-std::cos(phi) * std::sin(nu), std::sin(phi), -std::cos(phi) * std::cos(nu)};
  centre = axis * (kSunDistance * std::sin(declination));
  u = Vector3{axis.z, 0.0f, -axis.x};
  // A vertical axis leaves u without length; any horizontal direction serves then.
  if (u.LengthSquared() > 0.0f) {
    u.Normalise();
  } else {
    u = Vector3{1.0f, 0.0f, 0.0f};
  }
  CrossProduct(u, axis, v);
  const float radius = kSunDistance * std::cos(declination);
  u *= radius;
  v *= radius;

  // Walk the day in quarter hours and find where the height changes sign.
  sunrise = kNever;
  sunset = kNever;
  const auto height = [this](float angle) { return centre.y + u.y * std::sin(angle) + v.y * std::cos(angle); };
  const float step = kTwoPi / 96.0f;
  float previousAngle = 0.0f;
  float previous = height(0.0f);
  // The limit lies one step past the full turn, so rounding cannot lose a crossing just before
  // midnight.
  for (float angle = step; angle <= 6.348635f; angle += step) {
    const float h = height(angle);
    if ((previous < 0.0f) != (h < 0.0f)) {
      // Straight-line interpolation: heights -1 and 3 put the crossing a quarter into the step,
      // 225 s after its start.
      float crossing = previousAngle + step * previous / (previous - h);
      crossing = std::fmod(crossing, kTwoPi);
      (h > previous ? sunrise : sunset) = crossing * kSecondsPerRadian;
    }
    previousAngle = angle;
    previous = h;
  }
}

Vector3 SunModel::GetPosition(float timeOfDay) const {
  const float angle = timeOfDay * kDayRate;
  return centre + v * std::cos(angle) + u * std::sin(angle);
}
