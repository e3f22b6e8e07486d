/*
 * Turns a track's grid places into a line the camera can follow by distance travelled. Build
 * gathers the midpoints, extends them straight at both ends and then measures the result, filling
 * points and parameters side by side so that index n means the same point in both. Parameter and
 * PointAt rely on that pairing and return a default value while the path is empty.
 */
#include "racecontrol/cinematics/gridwalkpath.h"

#include <algorithm>

#include "app/services/ai.h"

namespace {

constexpr std::int32_t kEndPoints = 3;
// The lead-in points, from the farthest, rise this far above eye height.
constexpr float kLeadInRise[kEndPoints] = {2.25f, 0.75f, 0.25f};

bool GridPlace(const AIDatabaseService& track, std::int32_t n, Vector3& position) {
  Vector3 angles;
  track.GetGridLocation(n, position, angles);
  return IsLocationSet(position, angles);
}

}  // namespace

void GridWalkPath::Build(const AIDatabaseService& track) {
  points.clear();
  parameters.clear();
  std::vector<Vector3> middles;
  Vector3 previous;
  if (!GridPlace(track, 0, previous)) return;
  for (std::int32_t n = 1; n < kMaxGridPlaces; ++n) {
    Vector3 place;
    if (!GridPlace(track, n, place)) break;
    middles.push_back((previous + place) * 0.5f);
    previous = place;
  }
  // Each end is extended by the difference of two midpoints, so a single midpoint leaves the path
  // empty.
  if (middles.size() < 2) return;

  const Vector3 backwards = middles[0] - middles[1];
  for (std::int32_t k = kEndPoints; k >= 1; --k) {
    Vector3 point = middles[0] + backwards * static_cast<float>(k);
    point.y += kLeadInRise[kEndPoints - k];
    points.push_back(point);
  }
  points.insert(points.end(), middles.begin(), middles.end());
  const Vector3 forwards = middles.back() - middles[middles.size() - 2];
  for (std::int32_t k = 1; k <= kEndPoints; ++k) points.push_back(middles.back() + forwards * static_cast<float>(k));
  for (Vector3& point : points) point.y += kEyeHeight;

  float along = 0.0f;
  for (std::size_t n = 0; n < points.size(); ++n) {
    if (n > 0) along += (points[n] - points[n - 1]).Length();
    parameters.push_back(along);
  }
}

float GridWalkPath::Parameter(std::int32_t n) const {
  if (parameters.empty()) return 0.0f;
  return parameters[static_cast<std::size_t>(std::clamp(n, 0, Count() - 1))];
}

Vector3 GridWalkPath::PointAt(float p) const {
  if (points.empty()) return {};
  const float at = std::clamp(p, 0.0f, Length());
  // at is never below the first parameter, 0, so n is at least 1. With parameters 0, 8 and 16, p =
  // 10 gives n = 2 and a share of 0.25.
  const auto next = std::upper_bound(parameters.begin(), parameters.end(), at);
  if (next == parameters.end()) return points.back();
  const std::size_t n = static_cast<std::size_t>(next - parameters.begin());
  const float span = parameters[n] - parameters[n - 1];
  const float share = span > 0.0f ? (at - parameters[n - 1]) / span : 0.0f;
  return points[n - 1] + (points[n] - points[n - 1]) * share;
}
