#pragma once
// WaypointCell: what the outside-distance test needs of one waypoint, with
// the directions to its neighbours worked out once. The database keeps one
// per waypoint for its full scans; Waypoint::OutsideDistance makes one on
// the spot, so both give the same answer to the bit.
#include <array>

#include "foundation/math/vector3.h"

class Waypoint;

struct WaypointCell {
  static WaypointCell Of(const Waypoint& w);
  // Metres the point lies outside the cell; 0 or less inside.
  float Outside(const Vector3& point, bool edges) const;

  Vector3 position;
  Vector3 perp;
  Vector3 normal;
  // Lateral extents toward -perp and +perp: the edges, the further ones.
  std::array<float, 2> edgeExtent{};
  std::array<float, 2> furtherExtent{};
  // A neighbour at the same position: every point counts as far outside.
  bool coinciding = false;
  // The unit directions to the next and the previous waypoint and their
  // distances; a missing neighbour has a zero direction and an endless
  // distance, so that its term never counts.
  std::array<Vector3, 2> unit{};
  std::array<float, 2> length{};
};
