#pragma once
// The nearest-waypoint rule read plainly, and a check of the database's
// query against it for random points around a track and its pit lane.
#include <gtest/gtest.h>

#include <cfloat>
#include <random>

#include "ai/aidatabase.h"

inline float Weighted(const Vector3& p, const Vector3& w) {
  const float dy = 4.0f * (p.y - w.y);
  return (p.x - w.x) * (p.x - w.x) + dy * dy + (p.z - w.z) * (p.z - w.z);
}

// The rule without a hint, in two plain passes: the eligible waypoint of
// least weighted distance when the point lies inside its cell, else the
// one it lies least far outside of among those near enough.
inline const Waypoint* BruteForceNearest(AIDatabase& db, const Vector3& p, bool edges) {
  const Waypoint* best = nullptr;
  float f = FLT_MAX;
  for (const Waypoint& w : db.waypoints) {
    if (db.IsNearestEligible(w) && Weighted(p, w.position) < f) {
      f = Weighted(p, w.position);
      best = &w;
    }
  }
  if (best != nullptr && best->OutsideDistance(p, edges) < 0.0f) return best;
  const Waypoint* best2 = nullptr;
  float e = 1e9f;
  float g = FLT_MAX;
  for (const Waypoint& w : db.waypoints) {
    if (!(Weighted(p, w.position) < g)) continue;
    const float o = w.OutsideDistance(p, edges);
    if (o <= e && db.IsNearestEligible(w)) {
      best2 = &w;
      e = o;
      g = (o + 30.0f) * (o + 30.0f);
    }
  }
  return best2;
}

// `count` points up to 40 m beside the main path and the pit lane, a little
// above or below: without a hint the query answers as the rule does. From
// the previous answer as a hint the rule itself may answer otherwise (the
// walk from the hint narrows what the scan accepts), but always with a
// waypoint of the main path or a pit lane.
inline void CheckNearestAgainstRule(AIDatabase& db, int count) {
  ASSERT_GT(db.PitExtensionsStart, 0);
  std::mt19937 random(25);
  std::uniform_real_distribution<float> across(-40.0f, 40.0f);
  std::uniform_int_distribution<std::size_t> pick(0, static_cast<std::size_t>(db.PitExtensionsStart - 1));
  Waypoint* hint = nullptr;
  for (int i = 0; i < count; ++i) {
    const Waypoint& near = db.waypoints[pick(random)];
    const Vector3 p =
        near.position + near.perp * across(random) + Vector3{across(random) * 0.1f, across(random) * 0.05f, 0.0f};
    const bool edges = (i & 1) != 0;
    const Waypoint* expected = BruteForceNearest(db, p, edges);
    ASSERT_EQ(db.FindNearestWaypoint(p, nullptr, edges), expected) << i;
    ASSERT_NE(expected, nullptr);
    ASSERT_TRUE(db.IsNearestEligible(*expected));
    Waypoint* hinted = db.FindNearestWaypoint(p, hint, edges);
    ASSERT_NE(hinted, nullptr);
    ASSERT_TRUE(db.IsNearestEligible(*hinted)) << i;
    hint = hinted;
  }
}
