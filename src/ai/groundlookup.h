#pragma once
// The ground under a point near a waypoint, through the registered AIGround;
// the waypoint's cached polygon is the hint and keeps what was found.
#include "ai/aiground.h"

class Waypoint;

// The search offset of the look-ups under the points of the lines.
inline constexpr float kLinePointSearch = 4.0f;

bool FindGround(Waypoint& w, const Vector3& point, float searchOffset, GroundQuery& query);
