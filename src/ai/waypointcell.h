#pragma once
// WaypointCell: what the outside-distance test needs of one waypoint, with
// the directions to its neighbours worked out once. The database keeps one
// per waypoint for its full scans; Waypoint::OutsideDistance makes one on
// the spot, so both give the same answer to the bit.
#include <array>
#include <cstdint>

#include "foundation/math/vector3.h"

class Waypoint;

struct WaypointCell {
  // A neighbour: missing (its term is dropped), at the same position (the
  // point counts as far outside), or this far along that unit direction.
  enum class Toward : std::uint8_t { kMissing, kCoinciding, kAlong };

  static WaypointCell Of(const Waypoint& w);
  // Metres the point lies outside the cell; 0 or less inside.
  float Outside(const Vector3& point, bool edges) const;

  Vector3 position;
  Vector3 perp;
  Vector3 normal;
  // Lateral extents toward -perp and +perp: the edges, the further ones.
  std::array<float, 2> edgeExtent{};
  std::array<float, 2> furtherExtent{};
  // Next, then previous.
  std::array<Toward, 2> toward{};
  std::array<Vector3, 2> unit{};
  std::array<float, 2> length{};
};
