#include "vehicle/bodymodel/feelers.h"

#include <algorithm>

#include "vehicle/definition/vehicledefinition.h"

namespace {

constexpr float kTopHeight = 0.8f;  // above the ground
constexpr float kRadiusMargin = 0.1f;
constexpr std::size_t kSidePoints = 8;  // corners, ends and sides
constexpr std::size_t kCorners = 4;
constexpr std::int32_t kBlendToWheels = 1;
constexpr std::int32_t kLowerCorners = 2;
constexpr std::int32_t kMoveOut = 4;
constexpr std::int32_t kWideTop = 8;
constexpr float kWheelShare = 0.38f;
constexpr float kLowering = 0.015f;
float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// The flags' changes to the default points: corners drawn towards their
// wheels and lowered; every point but the bottom moved outwards (corners
// 0.06 m, ends 0.07, sides 0.2, top corners 0.25 to the side).
void ApplyFlags(std::int32_t flags, const FeelerBounds& b, std::array<Vector3, 13>& p) {
  for (std::size_t i = 0; i < kCorners; ++i) {
    if ((flags & kBlendToWheels) != 0) {
      p[i].x += kWheelShare * (b.wheels[i].x - p[i].x);
      p[i].z += kWheelShare * (b.wheels[i].z - p[i].z);
    }
    if ((flags & kLowerCorners) != 0) p[i].y -= kLowering;
  }
  if ((flags & kMoveOut) == 0) return;
  for (std::size_t i = 0; i < kCorners; ++i) {
    p[i].x += 0.06f * Sign(p[i].x);
    p[i].z += 0.06f * Sign(p[i].z);
  }
  p[4].z -= 0.07f;
  p[5].z += 0.07f;
  p[6].x -= 0.2f;
  p[7].x += 0.2f;
  for (std::size_t i = 8; i < 12; ++i) p[i].x += 0.25f * Sign(p[i].x);
}

// The definition gave feeler i (a point left at zero takes its default).
bool Given(const VehicleDefinition& d, std::size_t i) {
  const VehicleDefinition::FloatTriple& p = d.feelers[i];
  return p[0] != 0.0f || p[1] != 0.0f || p[2] != 0.0f;
}

}  // namespace

bool SetupFeelers(const VehicleDefinition& d, const FeelerBounds& b, const Vector3& centre,
                  std::array<Vector3, 13>& points, float& radius) {
  const float topX = (d.FeelerFlags & kWideTop) != 0 ? 0.5f : 0.1f;
  const float top = b.ground + kTopHeight;
  std::array<Vector3, 13> defaults{{
      {b.left, 0.0f, b.front},
      {b.right, 0.0f, b.front},
      {b.left, 0.0f, b.rear},
      {b.right, 0.0f, b.rear},
      {0.0f, 0.0f, b.front},
      {0.0f, 0.0f, b.rear},
      {b.right, 0.0f, 0.0f},
      {b.left, 0.0f, 0.0f},
      {topX, top, 0.5f * b.front},
      {-topX, top, 0.5f * b.front},
      {topX, top, 0.5f * b.rear},
      {-topX, top, 0.5f * b.rear},
      {0.0f, b.ground, 0.0f},
  }};
  // A rear wing beyond the rear top corners carries them.
  const bool onWing = b.rearWing && b.rearWingCentre.z > defaults[10].z;
  if (onWing) {
    for (std::size_t i = 10; i < 12; ++i) {
      defaults[i].z = b.rearWingCentre.z;
      defaults[i].y = std::max(defaults[i].y, b.rearWingCentre.y);
    }
  }
  ApplyFlags(d.FeelerFlags, b, defaults);
  radius = 0.0f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const VehicleDefinition::FloatTriple& given = d.feelers[i];
    points[i] = Given(d, i) ? Vector3{given[0], given[1], given[2]} - centre : defaults[i];
    if (d.FeelersAtCGHeight && i < kSidePoints) points[i].y = 0.0f;
    radius = std::max(radius, points[i].Length());
  }
  radius += kRadiusMargin;
  return onWing && !Given(d, 10) && !Given(d, 11);
}
