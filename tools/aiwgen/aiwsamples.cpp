/*
 * Builds sampled paths for the waypoint writer from plain positions. A path is first filled with
 * positions and widths, then measured in place, which derives each sample's heading and distance
 * from its neighbours. The circle layout does this once for the closed lap, whose measured length
 * sets the sectors, and once for the open pit lane.
 */
#include "aiwsamples.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Returns the path's length; a closed path includes the leg from the last sample back to the
// first. Fewer than two samples give 0 and stay unchanged.
double MeasureSamples(std::vector<LayoutSample>& samples, bool closed) {
  const std::size_t count = samples.size();
  if (count < 2) return 0.0;
  const auto at = [&](std::size_t i, int offset) -> const LayoutPoint& {
    const long k = static_cast<long>(i) + offset;
    // Adding count first keeps the index from going negative: for i = 0 and offset -1 it yields
    // the last sample.
    if (closed) return samples[static_cast<std::size_t>((k + static_cast<long>(count)) % static_cast<long>(count))].position;
    return samples[static_cast<std::size_t>(std::clamp<long>(k, 0, static_cast<long>(count) - 1))].position;
  };
  double distance = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const LayoutPoint& a = at(i, -1);
    const LayoutPoint& b = at(i, 1);
    // The heading follows the chord between both neighbours; at an open path's ends the clamp
    // makes it one-sided. With x as the first argument, 0 points along +z.
    samples[i].heading = std::atan2(b.x - a.x, b.z - a.z);
    samples[i].distance = distance;
    if (i + 1 < count || closed) {
      const LayoutPoint& here = samples[i].position;
      const LayoutPoint& next = at(i, 1);
      distance += std::hypot(next.x - here.x, next.y - here.y, next.z - here.z);
    }
  }
  return distance;
}

AIWLayout CircleLayout(double radius, int gridPlaces) {
  constexpr double kPi = std::numbers::pi;
  constexpr int kSamples = 720;
  AIWLayout layout;
  layout.name = "Circle";
  // Heading h runs from 0; the centre lies at (radius, 0, 0).
  const auto pointAt = [radius](double h, double outward) {
    // The lap turns right around the centre, so a positive outward offset lies to its left.
    const double r = radius + outward;
    return LayoutPoint{radius - r * std::cos(h), 0.0, r * std::sin(h)};
  };
  for (int i = 0; i < kSamples; ++i) {
    LayoutSample s;
    s.position = pointAt(2.0 * kPi * i / kSamples, 0.0);
    layout.lap.push_back(s);
  }
  layout.lapLength = MeasureSamples(layout.lap, true);
  layout.sector1 = layout.lapLength / 3.0;
  layout.sector2 = layout.lapLength * 2.0 / 3.0;

  // From 7 m left of the centre (beside the outer edge) out to 18 m and
  // back, between 0.5 and 1.5 rad.
  constexpr int kPitSamples = 200;
  for (int i = 0; i <= kPitSamples; ++i) {
    const double t = static_cast<double>(i) / kPitSamples;
    LayoutSample s;
    // The squared sine has zero slope at both ends, so the lane starts and ends parallel to the
    // lap: 7 m out at t = 0, 12.5 m at 0.25, 18 m at 0.5.
    s.position = pointAt(0.5 + t, 7.0 + 11.0 * std::sin(kPi * t) * std::sin(kPi * t));
    s.widthLeft = 4.0;
    s.widthRight = 4.0;
    s.runoffLeft = 12.0;
    s.runoffRight = 2.0;
    layout.pitLane.push_back(s);
  }
  MeasureSamples(layout.pitLane, false);
  layout.pitSide = -1;
  layout.gridPlaces = gridPlaces;
  layout.pitBoxes = 12;
  return layout;
}
