#pragma once
// A flat stadium circuit: two straights joined by half circles of 200 m
// radius, turning right, written by the waypoint-file writer to a
// temporary folder and read back with the session geometry derived, the
// test world and the waypoint ground registered.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "ai/waypointground.h"
#include "aiwfile.h"
#include "aiwsamples.h"
#include "waypointtext.h"

class StadiumDatabase {
 public:
  static constexpr double kRadius = 200.0;
  static constexpr double kStraight = 500.0;

  // Heading 0 runs along +z from the origin; the first half circle's
  // centre lies at (R, 0, S), the second's at (R, 0, 0).
  static AIWLayout Layout() {
    constexpr double kPi = std::numbers::pi;
    constexpr double kStep = 5.0;
    AIWLayout layout;
    layout.name = "Stadium";
    const int straight = static_cast<int>(kStraight / kStep);
    const int arc = static_cast<int>(kPi * kRadius / kStep);
    const auto add = [&](double x, double z) {
      LayoutSample s;
      s.position = LayoutPoint{x, 0.0, z};
      layout.lap.push_back(s);
    };
    for (int i = 0; i < straight; ++i) add(0.0, i * kStep);
    for (int i = 0; i < arc; ++i) {
      const double a = kPi * i / arc;
      add(kRadius - kRadius * std::cos(a), kStraight + kRadius * std::sin(a));
    }
    for (int i = 0; i < straight; ++i) add(2.0 * kRadius, kStraight - i * kStep);
    for (int i = 0; i < arc; ++i) {
      const double a = kPi * i / arc;
      add(kRadius + kRadius * std::cos(a), -kRadius * std::sin(a));
    }
    layout.lapLength = MeasureSamples(layout.lap, true);
    layout.sector1 = layout.lapLength / 3.0;
    layout.sector2 = layout.lapLength * 2.0 / 3.0;
    layout.gridPlaces = 4;
    layout.pitBoxes = 0;
    return layout;
  }

  // Whether the waypoint lies on the first half circle, at least `margin`
  // radians from its ends.
  static bool InFirstArc(const Waypoint& w, double margin) {
    const double a = std::atan2(w.position.z - kStraight, kRadius - w.position.x);
    return w.position.z > kStraight && a > margin && a < std::numbers::pi - margin;
  }

  StadiumDatabase() {
    std::string error;
    EXPECT_TRUE(WriteAIWFile(BuildAIWFile(Layout()), folder / "stadium.aiw", error)) << error;
    db.InitFrom(folder / "stadium.aiw", 100);
    db.Restart();
  }

  TempFolder folder;
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  AIDatabase db;
  WaypointGround ground{db};
  LinkRegistration<AIGround> groundLink{ground};
};
