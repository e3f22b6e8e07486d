#pragma once
// What the conduct rules read of the player's car and the track around it:
// the car's own quantities as its shell (Vehicle) keeps them, and the
// measures taken against its waypoint.
#include <cstdint>

#include "foundation/math/vector3.h"

class Vehicle;
struct TrackWaypoint;

namespace conduct {

// The player's "Flag Rules" setting: 0 none, 1 some, 2 all.
std::int32_t FlagRules();

// The car's velocity along its heading, negative going forwards (the car's
// z axis points rearwards).
float ForwardVelocity(const Vehicle& car);
// How hard the car rubs along a wall: the scrape of its wall contacts this
// pass, 0 (none) to 1.
float WallLoad(const Vehicle& car);
// The car's lateral and longitudinal acceleration in g, its own axes.
float LateralLoad(const Vehicle& car);
float LongitudinalLoad(const Vehicle& car);
// The four tyres' grip use added up: about 1 each at their grip, more while
// they slide.
float WheelContactSum(const Vehicle& car);
// The car's length from its foremost to its rearmost tyre edge (m).
float CarLength(const Vehicle& car);
// How far the car reaches to either side of its reference point (m).
float EdgeMargin(const Vehicle& car);
// The car shows its headlights.
bool HeadlightsOn(const Vehicle& car);

// The point's offset from the waypoint along its lateral axis (positive to
// the right of the direction of travel).
float LateralOffset(const TrackWaypoint& w, const Vector3& point);
// Metres the point lies beyond the track's outer extent at the waypoint
// (negative inside).
float OutsideDistance(const TrackWaypoint& w, const Vector3& point);

}  // namespace conduct
