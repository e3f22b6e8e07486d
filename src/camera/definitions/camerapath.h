#pragma once
// CameraPath: where a moving trackside camera rides. A Catmull-Rom curve is
// laid through the control points and looked up by distance along it.
// Distance 0 sits on point 1 and the full length on the second-to-last
// point; the outermost two points merely bend the ends. Fewer than four
// points make no path.
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/math/vector3.h"

struct ControlPoint {
  Vector3 point;  // negated, like camera positions
  float extra[3] = {0.0f, 0.0f, 0.0f};  // kept with the point, unused
  float distance = 0.0f;  // along the chords from the first point
};
static_assert(sizeof(ControlPoint) == 28);

class CameraPath {
 public:
  static constexpr std::int32_t kMinPoints = 4;
  // The most a camera file gives one path.
  static constexpr std::int32_t kMaxFilePoints = 20;

  // 1 (nothing changed) for fewer than 4 points; else takes them, works out
  // the distances and gives 0.
  int SetPoints(std::span<const ControlPoint> points);
  // Null when i is out of range.
  const ControlPoint* GetControlPoint(std::int32_t i) const;
  // The point at distance s along the path (clamped to its ends); null
  // without points. Remembers s as the last parameter.
  const Vector3* PointAt(float s);
  void Clear();

  std::int32_t Count() const { return static_cast<std::int32_t>(points.size()); }
  bool Exists() const { return points.size() >= kMinPoints; }

  std::vector<ControlPoint> points;
  float length = 0.0f;
  float lastParameter = 0.0f;
  Vector3 lastPoint;
  std::uint8_t evaluated = 0;
};
