// Reference speeds and times along the path, and the line smoothing, on a
// stadium circuit written by the waypoint-file writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ai/aitrackpath.h"
#include "kinematiccar.h"
#include "stadiumdatabase.h"
#include "testtrace.h"

namespace {

float ArcRadius(const Waypoint& w) {
  const float x = w.linePoint.x - static_cast<float>(StadiumDatabase::kRadius);
  const float z = w.linePoint.z - static_cast<float>(StadiumDatabase::kStraight);
  return std::sqrt(x * x + z * z);
}

KinematicCar PointMass() { return KinematicCar(Vector3{}, 0.0f); }

TEST(ReferenceSpeeds, TheArcGetsTheClosedFormAndBrakingEndsWhereItStarts) {
  StadiumDatabase track;
  AIDatabase& db = track.db;
  db.ComputeReferenceValues(PointMass());

  int inArc = 0;
  float arcSpeed = 0.0f;
  for (const Waypoint& w : db.waypoints) {
    if (w.branchId != 0 || !StadiumDatabase::InFirstArc(w, 0.4)) continue;
    const float expected =
        std::sqrt(KinematicCar::kMu * KinematicCar::kTableShare * KinematicCar::kGravity * ArcRadius(w));
    EXPECT_NEAR(w.refSpeed, expected, 0.01f * expected) << w.index;
    arcSpeed = expected;
    ++inArc;
  }
  ASSERT_GT(inArc, 50);

  // The last 150 m of the straight before the arc brake steadily down to
  // the arc's speed: every waypoint slower than the one before it, none
  // slower than the arc, and the car's braking rate between them.
  const Waypoint* entry = nullptr;
  for (const Waypoint& w : db.waypoints)
    if (w.branchId == 0 && w.position.z > StadiumDatabase::kStraight && w.prev->position.z <= StadiumDatabase::kStraight)
      entry = &w;
  ASSERT_NE(entry, nullptr);
  const Waypoint* w = entry->prev;
  for (int k = 0; k < 30; ++k, w = w->prev) {
    EXPECT_GT(w->refBrakingSpeed, w->next->refBrakingSpeed) << w->index;
    EXPECT_GT(w->refBrakingSpeed, arcSpeed) << w->index;
    const float gained = w->refBrakingSpeed * w->refBrakingSpeed - w->next->refBrakingSpeed * w->next->refBrakingSpeed;
    EXPECT_LE(gained, 2.0f * (KinematicCar::kMaxDeceleration + 8.0f) * w->segmentLength) << w->index;
  }
  EXPECT_NEAR(db.minRefSpeed, arcSpeed, 0.05f * arcSpeed);
}

TEST(ReferenceSpeeds, ThePathTheCarsReadAimsAtTheBrakingSpeeds) {
  StadiumDatabase track;
  AIDatabase& db = track.db;
  AITrackPath path(db);
  ASSERT_NE(path.Waypoint(0), nullptr);
  EXPECT_EQ(path.Waypoint(0)->targetSpeed, 0.0f) << "none before the reference values";
  db.ComputeReferenceValues(PointMass());
  for (std::size_t i = 0; i < db.waypoints.size(); ++i) {
    const TrackWaypoint* w = path.Waypoint(static_cast<std::int32_t>(i));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->targetSpeed, db.waypoints[i].refBrakingSpeed) << i;
    EXPECT_GT(w->targetSpeed, 0.0f) << i;
  }
}

TEST(ReferenceSpeeds, TimesRunFromTheStartLineAndGiveTheLapTime) {
  struct Case {
    const char* name;
    bool stadium;
    bool timed;
  };
  for (const Case c : {Case{"stadium", true, true}, Case{"no start line", false, false}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<StadiumDatabase> stadium;
    std::unique_ptr<DatabaseFromText> flat;
    AIDatabase* db = nullptr;
    if (c.stadium) {
      stadium = std::make_unique<StadiumDatabase>();
      db = &stadium->db;
    } else {
      flat = std::make_unique<DatabaseFromText>(FileOf(StraightPath(60, 10.0f, true)));
      ASSERT_TRUE(flat->read);
      flat->db.Restart();
      db = &flat->db;
    }
    db->ComputeReferenceValues(PointMass());
    if (!c.timed) {
      EXPECT_EQ(db->refLapTime, 0.0f);
      for (const Waypoint& w : db->waypoints) EXPECT_EQ(w.refTime, -1.0f);
      continue;
    }
    float longest = 0.0f;
    for (const Waypoint& w : db->waypoints) {
      if (w.branchId != 0) continue;
      ASSERT_GE(w.refTime, 0.0f) << w.index;
      longest = std::max(longest, w.refTime);
      if (w.next->scoreDistance > w.scoreDistance) {
        EXPECT_GT(w.next->refTime, w.refTime) << w.index;
      }
    }
    EXPECT_EQ(db->refLapTime, longest);
    // Between the lap at the top speed and the lap at the arc's speed.
    EXPECT_GT(db->refLapTime, db->lap_length / FrictionLimits::kTopSpeed);
    EXPECT_LT(db->refLapTime, db->lap_length / db->minRefSpeed);
  }
}

// A car that takes bends at 10 m/s and straights at 30 m/s (or the speeds
// given), and can neither brake nor accelerate.
class RatelessCar final : public DriverCar {
 public:
  explicit RatelessCar(float bendSpeed = 10.0f, float straightSpeed = 30.0f)
      : bendSpeed_(bendSpeed), straightSpeed_(straightSpeed) {}
  Vector3 Position() const override { return {}; }
  Vector3 Velocity() const override { return {}; }
  float Yaw() const override { return 0.0f; }
  float SteerLock() const override { return 0.35f; }
  float AICornerSpeed(float, float) const override { return 30.0f; }
  float AISpeedLookup(float, const Vector3&, float curvature, float) const override {
    return std::fabs(curvature) > 0.001f ? bendSpeed_ : straightSpeed_;
  }
  float AICornerLimit(float, float, const Vector3&, float, float) const override { return 0.0f; }

 private:
  float bendSpeed_;
  float straightSpeed_;
};

TEST(ReferenceSpeeds, RatesOfZeroEndTheWalksOnAClosedPath) {
  StadiumDatabase track;
  track.db.ComputeReferenceValues(RatelessCar());
  // Without braking every waypoint must already be at the bends' speed.
  for (const Waypoint& w : track.db.waypoints)
    if (w.branchId == 0) {
      EXPECT_EQ(w.refSpeed, 10.0f) << w.index;
    }
  EXPECT_EQ(track.db.minRefSpeed, 10.0f);
}

// A reference lap slower than any car laps the path (a crawl of under 5 m/s
// on average) comes from values no track has: it is traced and dropped, so
// that nothing waits for it.
TEST(ReferenceSpeeds, ALapNoCarIsThatSlowIsNoReferenceLap) {
  struct Case {
    float bendSpeed, straightSpeed;
    bool kept;
  };
  const Case cases[] = {{10.0f, 30.0f, true}, {6.0f, 6.0f, true}, {4.0f, 4.0f, false}, {1e-30f, 1e-30f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bendSpeed);
    TempFolder temp;
    ScopedTestTrace traceFile(temp.folder());
    StadiumDatabase track;
    track.db.ComputeReferenceValues(RatelessCar(c.bendSpeed, c.straightSpeed));
    const std::vector<std::string> messages = traceFile.Messages();
    const bool traced = std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
      return m.find("is slower than any car; the track has no reference lap") != std::string::npos;
    });
    if (c.kept) {
      EXPECT_GT(track.db.refLapTime, 0.0f);
      EXPECT_FALSE(traced);
    } else {
      EXPECT_EQ(track.db.refLapTime, 0.0f);
      EXPECT_TRUE(traced);
    }
  }
}

TEST(LineSmoothing, EachSettingMovesItsOwnLine) {
  struct Case {
    int setting;
    bool dryMoves;
    bool lane0Moves;
  };
  float unsmoothedMinimum = 0.0f;
  for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE(c.setting);
    StadiumDatabase track;
    AIDatabase& db = track.db;
    for (Waypoint& w : db.waypoints) w.lockedLats = 3;
    std::vector<float> dry, lane0;
    for (const Waypoint& w : db.waypoints) {
      dry.push_back(w.lineLatDry);
      lane0.push_back(w.lineLatDry + w.lane0Lat);
    }
    db.lineSmoothing = c.setting;
    db.ComputeReferenceValues(PointMass());
    bool dryMoved = false;
    bool lane0Moved = false;
    for (const Waypoint& w : db.waypoints) {
      const auto i = static_cast<std::size_t>(w.index);
      dryMoved = dryMoved || std::fabs(w.lineLatDry - dry[i]) > 1e-6f;
      lane0Moved = lane0Moved || std::fabs(w.lineLatDry + w.lane0Lat - lane0[i]) > 1e-5f;
      EXPECT_LE(std::fabs(w.lineLatDry - dry[i]), 0.0451f);
    }
    EXPECT_EQ(dryMoved, c.dryMoves);
    EXPECT_EQ(lane0Moved, c.lane0Moves);
    // Smoothing the racing line never makes its slowest corner slower.
    if (c.setting == 0) unsmoothedMinimum = db.minRefSpeed;
    if (c.dryMoves) {
      EXPECT_GE(db.minRefSpeed, unsmoothedMinimum);
    }
  }
}

// In the rain the path holds the line blended towards the wet one; the
// smoothing moves the dry line, and measures each candidate against dry
// neighbours whatever the blend, so the same car gets the same line.
TEST(LineSmoothing, TheWetBlendDoesNotChangeWhereTheDryLineGoes) {
  StadiumDatabase dryPath;
  StadiumDatabase wetPath;
  for (StadiumDatabase* track : {&dryPath, &wetPath}) {
    track->db.lineSmoothing = 1;
    for (Waypoint& w : track->db.waypoints) {
      w.lockedLats = 3;
      w.lineLatWet = w.lineLatDry + 1.5f;
    }
  }
  for (Waypoint& w : wetPath.db.waypoints) w.SetLineBlend(0.0f);
  dryPath.db.ComputeReferenceValues(PointMass());
  wetPath.db.ComputeReferenceValues(PointMass());
  for (std::size_t i = 0; i < dryPath.db.waypoints.size(); ++i)
    EXPECT_EQ(wetPath.db.waypoints[i].lineLatDry, dryPath.db.waypoints[i].lineLatDry) << i;
  EXPECT_EQ(wetPath.db.minRefSpeed, dryPath.db.minRefSpeed);
}

}  // namespace

namespace {

// A car whose corner speed is the same on any line.
class EvenCar final : public DriverCar {
 public:
  Vector3 Position() const override { return {}; }
  Vector3 Velocity() const override { return {}; }
  float Yaw() const override { return 0.0f; }
  float SteerLock() const override { return 0.35f; }
  float AICornerSpeed(float, float) const override { return 50.0f; }
  float AISpeedLookup(float, const Vector3&, float, float) const override { return 50.0f; }
  float AICornerLimit(float, float, const Vector3&, float, float) const override { return 5.0f; }
};

TEST(LineSmoothing, CandidatesNoFasterThanTheLineLeaveItAlone) {
  StadiumDatabase track;
  AIDatabase& db = track.db;
  for (Waypoint& w : db.waypoints) w.lockedLats = 3;
  std::vector<float> dry, lane0;
  for (const Waypoint& w : db.waypoints) {
    dry.push_back(w.lineLatDry);
    lane0.push_back(w.lane0Lat);
  }
  db.lineSmoothing = 3;
  db.ComputeReferenceValues(EvenCar());
  for (const Waypoint& w : db.waypoints) {
    EXPECT_EQ(w.lineLatDry, dry[static_cast<std::size_t>(w.index)]) << w.index;
    EXPECT_EQ(w.lane0Lat, lane0[static_cast<std::size_t>(w.index)]) << w.index;
  }
}

}  // namespace
