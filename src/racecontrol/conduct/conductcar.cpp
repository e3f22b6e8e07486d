/*
 * Reads the values the conduct rules judge by from the car, its waypoint and the player's
 * settings. The functions keep no state of their own; the two acceleration loads are divided by
 * gravity, and the measure beyond the track edge builds on the lateral offset.
 */
#include "racecontrol/conduct/conductcar.h"

#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/car/carfootprint.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/trackpathlink.h"

namespace conduct {

namespace {
constexpr float kGravity = 9.81f;
}  // namespace

std::int32_t FlagRules() { return Linked<PlayerFileItems>().flagRules[kModeCurrent].value; }

float ForwardVelocity(const Vehicle& car) { return car.localVelocity.z; }

float WallLoad(const Vehicle& car) { return car.scrapeIntensity; }

float LateralLoad(const Vehicle& car) { return car.localAcceleration.x / kGravity; }

float LongitudinalLoad(const Vehicle& car) { return car.localAcceleration.z / kGravity; }

float WheelContactSum(const Vehicle& car) {
  float sum = 0.0f;
  for (std::size_t w = 0; w < car.wheels.size(); ++w) sum += car.WheelSlideRatio(w);
  return sum;
}

float CarLength(const Vehicle& car) { return FootprintOf(car).Length(); }

float EdgeMargin(const Vehicle& car) { return 0.5f * FootprintOf(car).Width(); }

bool HeadlightsOn(const Vehicle& car) { return car.headlights; }

float LateralOffset(const TrackWaypoint& w, const Vector3& point) { return (point - w.position).Dot(w.lateral); }

// outerExtentNeg counts as a positive width: when it is 6, an offset of -7 gives 1 m outside and
// -4 gives -2.
float OutsideDistance(const TrackWaypoint& w, const Vector3& point) {
  const float offset = LateralOffset(w, point);
  return offset < 0.0f ? -(offset + w.outerExtentNeg) : offset - w.outerExtentPos;
}

}  // namespace conduct
