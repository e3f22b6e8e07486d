#include "vehicle/bodymodel/feelers.h"

#include <algorithm>

#include "vehicle/definition/vehicledefinition.h"

namespace {

constexpr float kTopHeight = 0.8f;  // above the ground
constexpr float kRadiusMargin = 0.1f;
constexpr std::size_t kSidePoints = 8;  // corners, ends and sides

}  // namespace

void SetupFeelers(const VehicleDefinition& d, const FeelerBounds& b, const Vector3& centre,
                  std::array<Vector3, 13>& points, float& radius) {
  const float topX = (d.FeelerFlags & 8) != 0 ? 0.5f : 0.1f;
  const float top = b.ground + kTopHeight;
  const std::array<Vector3, 13> defaults{{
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
  radius = 0.0f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const VehicleDefinition::FloatTriple& given = d.feelers[i];
    const bool zero = given[0] == 0.0f && given[1] == 0.0f && given[2] == 0.0f;
    points[i] = zero ? defaults[i] : Vector3{given[0], given[1], given[2]} - centre;
    if (d.FeelersAtCGHeight && i < kSidePoints) points[i].y = 0.0f;
    radius = std::max(radius, points[i].Length());
  }
  radius += kRadiusMargin;
}
