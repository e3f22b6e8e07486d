// "Auto Line Smooth": the racing line (bit 1) and lane 0 (bit 2) moved
// sideways by a few centimetres at each main-path waypoint, slowest corner
// first, wherever that raises the lowest corner speed of the waypoint and
// its two neighbours.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/reference/lineframe.h"

namespace {

constexpr int kCandidates = 10;
constexpr float kFirstCandidate = -0.045f;
constexpr float kCandidateStep = 0.01f;

struct SlowPoint {
  float speed;
  Waypoint* w;
};

}  // namespace

void AIDatabase::OptimiseLine(const DriverCar& car) {
  for (const int pass : {1, 2}) {
    if ((lineSmoothing & pass) == 0) continue;
    const bool lanes = pass == 2;
    const int line = lanes ? 1 : 0;
    // The dry line is the one moved here, so every neighbour a candidate is
    // measured against lies on it too (in the wet the path holds the line
    // blended towards the wet one, and a candidate on the dry line among
    // wet neighbours would be judged by a kink that is not there).
    if (!lanes)
      for (Waypoint& w : waypoints) w.linePoint = w.position + w.perp * w.lineLatDry;
    const auto lowestAround = [&](Waypoint& w) {
      ComputeTerrainFrames(&w, lanes);
      ComputeTerrainFrames(w.prev, lanes);
      ComputeTerrainFrames(w.next, lanes);
      return std::min({CornerSpeedOn(car, FrameOf(w, line)), CornerSpeedOn(car, FrameOf(*w.prev, line)),
                       CornerSpeedOn(car, FrameOf(*w.next, line))});
    };
    const auto setLateral = [&](Waypoint& w, float lateral) {
      if (lanes) {
        w.lane0Lat = lateral;
      } else {
        w.linePoint = w.position + w.perp * lateral;
      }
    };

    // Slowest first; among equal speeds the later waypoint comes first.
    // Nothing moves while the order is found, so the frame of each main-path
    // waypoint and of its neighbours is built once.
    const auto movable = [](const Waypoint& w) { return w.branchId == 0 && w.prev != nullptr && w.next != nullptr; };
    std::vector<std::uint8_t> framed(waypoints.size(), 0);
    const auto frameOnce = [&](Waypoint* w) {
      const auto at = static_cast<std::size_t>(w - waypoints.data());
      if (at < framed.size()) {
        if (framed[at] != 0) return;
        framed[at] = 1;
      }
      ComputeTerrainFrames(w, lanes);
    };
    for (Waypoint& w : waypoints) {
      if (!movable(w)) continue;
      frameOnce(&w);
      frameOnce(w.prev);
      frameOnce(w.next);
    }
    std::vector<SlowPoint> order;
    for (Waypoint& w : waypoints)
      if (movable(w)) order.push_back({CornerSpeedOn(car, FrameOf(w, line)), &w});
    std::stable_sort(order.begin(), order.end(), [](const SlowPoint& a, const SlowPoint& b) {
      return a.speed < b.speed || (a.speed == b.speed && a.w->index > b.w->index);
    });

    for (const SlowPoint& slow : order) {
      Waypoint& w = *slow.w;
      const float start = lanes ? w.lane0Lat : w.lineLatDry;
      float best = lowestAround(w);
      float bestLateral = start;
      for (int k = 0; k < kCandidates; ++k) {
        const float candidate = start + kFirstCandidate + kCandidateStep * static_cast<float>(k);
        setLateral(w, candidate);
        const float lowest = lowestAround(w);
        if (lowest > best) {
          best = lowest;
          bestLateral = candidate;
        }
      }
      setLateral(w, bestLateral);
      if (!lanes) {
        // Shift the lanes with the line so they stay where they were on the road.
        const float change = bestLateral - w.lineLatDry;
        w.lineLatDry = bestLateral;
        w.lane0Lat -= change;
        w.lane1Lat -= change;
      }
      ComputeTerrainFrames(&w, lanes);
    }
  }
}
