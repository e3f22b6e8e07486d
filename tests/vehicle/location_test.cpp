// Where a car is on the track: the nearest-waypoint cache, path and lap
// distances across the line, the path value, off-track and garage-spot tests,
// travel alignment and the contact helpers.
#include <gtest/gtest.h>

#include <vector>

#include "bodysample.h"
#include "dynmanfixture.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/location/packunitvector.h"

namespace {

// A straight path of 20 waypoints 10 m apart along x, the lap closing from
// the last to the first; sectors by thirds; reference value = distance / 2.
class StraightPath : public TrackPath {
 public:
  StraightPath() {
    for (std::int32_t i = 0; i < kCount; ++i) {
      TrackWaypoint w;
      w.position = {10.0f * static_cast<float>(i), 0.0f, 0.0f};
      w.lateral = {0.0f, 0.0f, 1.0f};
      w.leftWidth = 4.0f;
      w.rightWidth = 5.0f;
      w.pathDistance = 10.0f * static_cast<float>(i);
      w.sector = i < 7 ? 0 : (i < 14 ? 1 : 2);
      w.previous = (i + kCount - 1) % kCount;
      w.next = (i + 1) % kCount;
      w.referenceValue = 5.0f * static_cast<float>(i);
      w.kind = i == 3 ? 1 : 0;
      points.push_back(w);
    }
    // The closing waypoints lie on the same line, as on a long straight.
    points[0].previous = -1;
    points[kCount - 1].next = -1;
  }
  const TrackWaypoint* Waypoint(std::int32_t index) override {
    return index >= 0 && index < kCount ? &points[static_cast<std::size_t>(index)] : nullptr;
  }
  std::int32_t FindNearestWaypoint(const Vector3& point, std::int32_t) override {
    ++searches;
    return std::clamp(static_cast<std::int32_t>(std::lround(point.x / 10.0f)), 0, kCount - 1);
  }
  float LapLength() override { return 200.0f; }
  float ReferencePeriod() override { return 100.0f; }

  static constexpr std::int32_t kCount = 20;
  std::vector<TrackWaypoint> points;
  int searches = 0;
};

class LocationTest : public DynManFixture {
 protected:
  void SetUp() override {
    DynManFixture::SetUp();
    FillSampleBody(Car());
  }
  Vehicle& Car() { return SlotAt(4).vehicle; }
  StraightPath path;
  LinkRegistration<TrackPath> pathLink{path};
};

TEST_F(LocationTest, CacheHoldsWithinAQuarterMetre) {
  Vehicle& car = Car();
  car.position = {41.0f, 0.0f, 0.0f};
  EXPECT_EQ(car.NearestWaypoint(), &path.points[4]);
  car.position = {41.24f, 0.0f, 0.0f};
  EXPECT_EQ(car.NearestWaypoint(), &path.points[4]);
  EXPECT_EQ(path.searches, 1);
  car.position = {41.26f, 0.0f, 0.0f};
  car.NearestWaypoint();
  EXPECT_EQ(path.searches, 2);
}

TEST_F(LocationTest, DistancesAlongPathAndLap) {
  Vehicle& car = Car();
  struct Case {
    float x;
    std::int32_t sector;
    float path;
    float lap;
  };
  const Case cases[] = {
      {42.0f, 0, 42.0f, 42.0f},
      {-3.0f, 2, 197.0f, 197.0f},  // behind the line, counted in the last sector
      {-3.0f, 0, 197.0f, -3.0f},
      {195.0f, 0, 195.0f, -5.0f},  // waypoint in the last sector, car already counted on
  };
  for (const Case& c : cases) {
    car.cachedWaypoint = -1;
    car.position = {c.x, 0.0f, 1.0f};
    SlotAt(4).rules.sector = c.sector;
    EXPECT_FLOAT_EQ(car.GetPathDistance(), c.path) << c.x;
    EXPECT_FLOAT_EQ(car.GetLapDistance(), c.lap) << c.x;
  }
  // Sector 2 with the nearest waypoint after the line: beyond the lap length.
  path.points[0].sector = 0;
  car.cachedWaypoint = -1;
  car.position = {2.0f, 0.0f, 0.0f};
  SlotAt(4).rules.sector = 2;
  EXPECT_GT(car.GetLapDistance(), 200.0f);
}

TEST_F(LocationTest, PathValueFollowsTheWaypoints) {
  Vehicle& car = Car();
  SlotAt(4).rules.sector = 1;
  car.position = {73.0f, 0.0f, 2.0f};
  EXPECT_FLOAT_EQ(car.PathValueAtCar(), 36.5f);
  car.cachedWaypoint = -1;
  car.position = {67.0f, 0.0f, 0.0f};
  EXPECT_FLOAT_EQ(car.PathValueAtCar(), 33.5f);
}

TEST_F(LocationTest, OffTrackBeyondTwoMetresOfEitherEdge) {
  Vehicle& car = Car();
  struct Case {
    float z;
    bool off;
  };
  for (const Case& c : {Case{5.0f + 2.1f, true}, Case{5.0f + 1.9f, false}, Case{-4.0f - 2.1f, true},
                        Case{-4.0f - 1.9f, false}}) {
    car.position = {50.0f, 0.0f, c.z};
    car.cachedWaypoint = -1;
    EXPECT_FALSE(car.IsOffTrack()) << "no cached waypoint yet";
    car.NearestWaypoint();
    EXPECT_EQ(car.IsOffTrack(), c.off) << c.z;
  }
  car.position = {30.0f, 0.0f, 0.0f};
  car.NearestWaypoint();
  EXPECT_TRUE(car.IsOnWaypointKind1());
}

TEST_F(LocationTest, GarageSpotWithinTwoMetres) {
  Vehicle& car = Car();
  for (float distance : {1.9f, 2.0f}) {
    car.PlaceAt(race.garage + Vector3{distance, 0.0f, 0.0f}, {}, false);
    EXPECT_EQ(car.InGarageSpot(), distance < 2.0f) << distance;
  }
}

TEST_F(LocationTest, TravelAlignmentBySignOfTravel) {
  Vehicle& car = Car();
  struct Case {
    float forward;
    float alignment;
  };
  for (const Case& c : {Case{10.0f, 1.0f}, Case{-3.0f, -1.0f}, Case{0.0f, 0.0f}}) {
    car.SetForwardSpeed(c.forward);
    EXPECT_FLOAT_EQ(car.TravelAlignment(), c.alignment);
  }
}

TEST_F(LocationTest, PointVelocityAndEffectiveMass) {
  Vehicle& car = Car();
  car.localVelocity = {0.0f, 0.0f, -10.0f};
  car.localAngularVelocity = {0.0f, 1.0f, 0.0f};
  const Vector3 v = car.PointVelocityLocal({1.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(v.z, -11.0f);
  // Through the centre of mass only the mass counts; off it the turn adds.
  EXPECT_FLOAT_EQ(car.InverseMassAlong({0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, 1.0f}), 1.0f / car.mass);
  EXPECT_FLOAT_EQ(car.InverseMassAlong({1.0f, 0.0f, -2.0f}, {0.0f, 0.0f, 1.0f}),
                  1.0f / car.mass + 1.0f / car.body.params.inertia[1]);
}

}  // namespace

namespace {

TEST(PackUnitVectorTest, ComponentsToSignedBytes) {
  struct Case {
    Vector3 v;
    std::array<std::int8_t, 3> bytes;
  };
  const Case cases[] = {
      {{1.0f, -1.0f, 0.0f}, {127, -127, 0}},
      {{1.5f, -3.0f, 0.5f}, {127, -127, 64}},
      {{NAN, 0.1f, -0.1f}, {0, 13, -13}},
  };
  for (const Case& c : cases) EXPECT_EQ(PackUnitVectorToBytes(c.v), c.bytes);
}

TEST_F(LocationTest, PlacementPutsTheReferencePointOnTheSpot) {
  Vehicle& car = Car();
  const Vector3 spot{5.0f, 1.0f, -7.0f};
  const Vector3 turn{0.0f, 1.2f, 0.0f};
  car.position = car.PlacementOffset(spot, turn);
  Matrix3::FromAngles(turn, car.orientation);
  EXPECT_NEAR((car.ReferencePoint() - spot).Length(), 0.0f, 1e-5f);
  car.SetForwardSpeed(4.0f);
  car.SetPitHold(true);
  EXPECT_EQ(car.Speed(), 0.0f);
}

}  // namespace
