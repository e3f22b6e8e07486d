#pragma once
// Waypoint: one point of the track's path network, owned by the AIDatabase's
// waypoint array. The file gives the centre, the lateral axis, the extents
// and the line and lane laterals; the rest is derived at every session start
// (and again, spread over frames, when the line blend changes).
//
// Lateral offsets run along `perp`, positive to the right of the direction of
// travel. Links point into the same array; a path may end in a waypoint that
// links to itself.
#include <array>
#include <cstdint>

#include "foundation/math/vector3.h"

class Waypoint {
 public:
  // The distance answered for a missing waypoint (DistanceTo).
  static constexpr float kNoDistance = 99999.0f;
  // The clearance of a lane that stays available far enough ahead.
  static constexpr float kClearAhead = 500.0f;

  float learned1 = 0.0f;
  float learned2 = 0.0f;
  std::int32_t index = 0;
  Vector3 position;
  Vector3 segment;
  float lineLatDry = 0.0f;
  float lineLatWet = 0.0f;
  float lane0Lat = 0.0f;
  float lane1Lat = 0.0f;
  std::int32_t lockedLats = 0;
  Vector3 perp;
  Vector3 normal;
  std::array<float, 4> width{};
  bool pitSideFlag = false;
  float restrictLatLo = 0.0f;
  float restrictLatHi = 0.0f;
  float restrictUntil = -1.0f;
  std::int32_t pitLane = 1;
  float segmentLength = 0.0f;
  float branchDistance = 0.0f;
  std::int32_t scoreIndex = 0;
  float scoreDistance = 0.0f;
  float pathDistance = 0.0f;
  float lane0Room = 0.0f;
  float lane1Room = 0.0f;
  std::array<float, 4> dwidth{};
  float outerExtentNeg = 0.0f;
  float outerExtentPos = 0.0f;
  float wallRoomNeg = 0.0f;
  float wallRoomPos = 0.0f;
  float grip = 1.0f;
  float refBrakingSpeed = 0.0f;
  float refSpeed = 0.0f;
  float refTime = 0.0f;
  // The ground polygon last found under the racing line (the ground's own
  // index); -1 for none.
  std::int32_t groundCache = -1;
  Vector3 linePoint;
  float lineLat = 0.0f;
  Vector3 lineDir;
  Vector3 lane0Dir;
  float lineRadius = 0.0f;
  float lineLatCurvature = 0.0f;
  float lineVertCurvature = 0.0f;
  Vector3 lineGravity{0.0f, -9.81f, 0.0f};
  float lane1LatCurvature = 0.0f;
  float lane0LatCurvature = 0.0f;
  float lane1VertCurvature = 0.0f;
  float lane0VertCurvature = 0.0f;
  Vector3 lane1Gravity{0.0f, -9.81f, 0.0f};
  Vector3 lane0Gravity{0.0f, -9.81f, 0.0f};
  float lane0Radius = 0.0f;
  float lane1Radius = 0.0f;
  float branchRadius = 0.0f;
  float heading = 0.0f;
  std::array<float, 5> turnAngle{};
  std::array<float, 7> laneClearNeg{};
  std::array<float, 7> laneClearPos{};
  Waypoint* prev = nullptr;
  Waypoint* next = nullptr;
  Waypoint* branchNext = nullptr;
  float grooveAlpha = 0.0f;
  float grooveLat = 0.0f;
  std::int32_t branchId = -1;
  float testSpeed = 0.0f;
  std::int32_t restrictKind = 0;
  // The speed a restriction limits to; null for none.
  const float* restrictSpeed = nullptr;
  // The speed the car that planned here last would have at this waypoint
  // braking as hard as it can; every car's planning overwrites it.
  float plannedSpeed = 0.0f;

  // The vector to the next waypoint (or from the previous one; (0, 0, -1)
  // for a waypoint without links).
  void UpdateSegment();

  // --- Line geometry ---------------------------------------------------
  // x = 1: the dry line, x = 0: the wet one.
  void SetLineBlend(float x);
  // Directions, segment length, rooms, extents, heading and turn angles.
  // laneSpacing: the program-wide lane spacing.
  void UpdatePathShape(float laneSpacing);
  // The line's and both lanes' turn radii, and the radius at a branch.
  void UpdateRadii(float laneSpacing);
  // How far ahead each of the lanes -7..-1 and 1..7 stays available; -1
  // where the path ends first. Walks at most `stepLimit` waypoints.
  void ComputeLaneClearances(std::int32_t stepLimit);
  float LaneClearance(std::int32_t lane) const;
  // Lane 0 and 1 laterals from the racing line (updating the unlocked
  // ones); 0 for any other lane.
  float LaneLateral(std::int32_t lane, float laneSpacing);
  Vector3 LanePoint(std::int32_t lane, float laneSpacing);

  // --- Queries -----------------------------------------------------------
  // Metres the point lies outside this waypoint's cell (0 or less inside);
  // edges: the track's edges (`width`), else the further ones (`dwidth`).
  float OutsideDistance(const Vector3& point, bool edges) const;
  // Signed lateral offset of the point from the dry racing-line point.
  float LateralOffsetOf(const Vector3& point) const;
  // other's path distance minus this one's; kNoDistance for null.
  float DistanceTo(const Waypoint* other) const;

  // --- Speed restrictions -------------------------------------------------
  // Limits the speed to *speed between the laterals low..high for
  // `duration` seconds from `now`; a permanent restriction is kept.
  void ApplySpeedRestriction(const float* speed, float duration, float low, float high, float now);
  // The restricted speed at the lateral (softened outside the range), at
  // least minSpeed; reports the range.
  float GetSpeedRestriction(float lateral, float& low, float& high, float minSpeed) const;
  bool HasPermanentRestriction() const;
};

// 1 / R of the circle through the origin, (x1, y1) and (x2, y2); 0 when the
// points are on one line or two of them coincide.
float CircleCurvatureThroughOrigin(float x1, float y1, float x2, float y2);
