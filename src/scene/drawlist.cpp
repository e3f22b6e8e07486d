/*
 * Ranks cars by an adjusted distance from the viewed car and marks the nearest for full detail.
 * The count from FullDetailCount and the direction from DrawListForward fit the full and forward
 * arguments of ChooseFullDetail.
 */
#include "scene/drawlist.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/matrix3.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBehindHeightScale = 0.25f;
constexpr float kGarageScale = 3.0f;
constexpr float kKeepBonus = 5.0f;

}  // namespace

int FullDetailCount(int maxVisible, int extraVisible, bool withExtra, double detailFactor) {
  int cap = maxVisible;
  if (withExtra) cap = std::min(kMaxDrawListCars, cap + extraVisible);
  return std::max(kMinVisibleVehicles, static_cast<int>(std::lround(cap * detailFactor)));
}

Vector3 DrawListForward(const Vector3& viewAngles) {
  Matrix3 rotation;
  Matrix3::FromAngles({viewAngles.x, kPi - viewAngles.y, viewAngles.z}, rotation);
  return {rotation.m[0][2], rotation.m[1][2], rotation.m[2][2]};
}

std::vector<bool> ChooseFullDetail(const std::vector<DrawListCar>& cars, int viewed, const Vector3& forward,
                                   int full, const std::vector<std::uint8_t>& fullDetail) {
  const std::size_t n = cars.size();
  // This return also keeps sorted[full] below in range. Past it, viewed must be a valid index into
  // cars.
  if (static_cast<int>(n) <= full) return std::vector<bool>(n, true);
  const DrawListCar& eye = cars[static_cast<std::size_t>(viewed)];
  std::vector<float> distances(n);
  for (std::size_t k = 0; k < n; ++k) {
    Vector3 d = cars[k].point - eye.point;
    const Vector3 b = cars[k].body - eye.body;
    if (forward.Dot(d) < 0.0f || forward.Dot(b) < 0.0f) d.z *= kBehindHeightScale;
    float distance = d.Length();
    if (cars[k].inGarageSpot) distance *= kGarageScale;
    // The bonus keeps two cars at nearly equal distances from swapping detail back and forth.
    if (k < fullDetail.size() && fullDetail[k] != 0) distance -= kKeepBonus;
    distances[k] = distance;
  }
  std::vector<float> sorted = distances;
  std::sort(sorted.begin(), sorted.end());
  // With full = 6 this is the seventh smallest distance, so six cars lie below it. Ties at the
  // threshold are left out, which can make the choice smaller than full.
  const float threshold = sorted[static_cast<std::size_t>(std::max(full, 0))];
  std::vector<bool> selected(n);
  for (std::size_t k = 0; k < n; ++k) selected[k] = distances[k] < threshold;
  return selected;
}
