#pragma once
// The grid walk's camera path: the midpoints between neighbouring grid
// places, lengthened by three points before the pole (rising, so the camera
// sweeps down onto the grid) and three after the last place, each raised to
// eye height. A point's parameter is its distance along the path from the
// first point.
#include <cstdint>
#include <vector>

#include "foundation/math/vector3.h"

class AIDatabaseService;

class GridWalkPath {
 public:
  static constexpr std::int32_t kMaxGridPlaces = 104;
  static constexpr float kEyeHeight = 0.65f;

  // Builds the path from the track's grid places, up to the first place the
  // track lacks; empty when fewer than three places are set.
  void Build(const AIDatabaseService& track);
  bool Empty() const { return points.empty(); }
  std::int32_t Count() const { return static_cast<std::int32_t>(points.size()); }
  // The parameter of point n (clamped into the path), and the length.
  float Parameter(std::int32_t n) const;
  float Length() const { return parameters.empty() ? 0.0f : parameters.back(); }
  // The point of the path at parameter p (clamped into 0..Length()).
  Vector3 PointAt(float p) const;

  std::vector<Vector3> points;
  std::vector<float> parameters;
};
