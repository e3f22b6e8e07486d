#include "ai/ring/lookaheadpoints.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "ai/waypoint.h"

namespace {

// The search the vector form replaces: the first waypoint strictly nearer
// than every one before it and than the limit.
std::int32_t NearestInTurn(const std::array<Waypoint*, LookAheadPoints::kCount>& waypoints, const Vector3& p,
                           float limit) {
  std::int32_t best = -1;
  float bestDistance = limit;
  for (std::size_t k = 0; k < waypoints.size(); ++k) {
    if (waypoints[k] == nullptr) continue;
    const float d = (p - waypoints[k]->position).LengthSquared();
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<std::int32_t>(k);
    }
  }
  return best;
}

// Every point of a table against a look-ahead with gaps, two waypoints at
// the same place (equals: the first counts), one at the same distance on
// the other side of a point, one at no number, and points nearer and
// further than the limit.
TEST(LookAheadPointsTest, FindsTheWaypointTheSearchInTurnFinds) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  std::array<Waypoint, LookAheadPoints::kCount> storage;
  std::array<Waypoint*, LookAheadPoints::kCount> waypoints{};
  for (std::size_t k = 0; k < storage.size(); ++k) {
    storage[k].position = {10.0f * static_cast<float>(k), 0.5f * static_cast<float>(k % 3), -3.0f};
    waypoints[k] = &storage[k];
  }
  waypoints[4] = nullptr;
  waypoints[19] = nullptr;
  storage[9].position = storage[7].position;
  storage[13].position = {storage[12].position.x + 10.0f, storage[12].position.y, storage[12].position.z};
  storage[15].position = {kNaN, 0.0f, 0.0f};
  LookAheadPoints points;
  points.Fill(waypoints);
  const Vector3 table[] = {{0.0f, 0.0f, -3.0f},    {40.0f, 0.0f, -3.0f},  {70.0f, 0.5f, -3.0f},
                           {125.0f, 0.0f, -3.0f},  {150.0f, 0.0f, -3.0f}, {185.0f, 2.0f, -3.0f},
                           {-200.0f, 0.0f, 0.0f},  {1e6f, 0.0f, 0.0f},    {kNaN, 0.0f, 0.0f},
                           {95.0f, 1.0f, -1.0f}};
  for (const float limit : {12000.0f, 30.0f, 0.0f}) {
    for (const Vector3& p : table) {
      EXPECT_EQ(points.Nearest(p, limit), NearestInTurn(waypoints, p, limit)) << p.x << " limit " << limit;
    }
  }
  EXPECT_EQ(points.Nearest(storage[7].position, 12000.0f), 7);
  EXPECT_EQ(points.Nearest({-200.0f, 0.0f, 0.0f}, 30.0f), -1);
}

}  // namespace
