// The player car's aids that need the track and the car's slot: the braking
// help towards the path's target speed, dry and wet, and the automatic pit
// lane's drive to the pit spot, behind a car standing in the lane.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "physics/rigidbody.h"
#include "planneddriver.h"
#include "playercarrig.h"
#include "straighttrackpath.h"
#include "tempfolder.h"
#include "testtrace.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/links/weatherlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr double kStep = 1.0 / 360.0;

TEST(PlayerCarPathAidCases, TheWetLowersTheTargetSpeed) {
  struct Case {
    double target, wetness, ratio, expected;
  };
  const Case cases[] = {
      {40.0, 0.0, 0.5, 40.0},                                // dry
      {40.0, 1.0, 0.64, 40.0 * (0.8 + 0.64) / 2.0},          // soaked
      {40.0, 0.5, 0.64, 40.0 * (std::sqrt(0.82) + 0.82) / 2.0},
      {40.0, 1.0, 0.0, 40.0},                                // no grip left: kept
  };
  for (const Case& c : cases)
    EXPECT_NEAR(WetTargetSpeed(c.target, c.wetness, c.ratio), c.expected, 1e-9) << c.wetness << " " << c.ratio;
}

TEST(PlayerCarPathAidCases, ThePitApproachPedalsAndSteeringShare) {
  struct Pedals {
    double u, throttle, brake;
  };
  for (const Pedals& c : {Pedals{4.0, 0.8, 0.1}, Pedals{0.0, 0.0, 0.1}, Pedals{-2.0, 0.0, 0.4}, Pedals{-0.25, 0.0, 0.1}}) {
    double throttle = 1.0;
    double brake = 0.1;
    ApproachPedals(c.u, throttle, brake);
    EXPECT_NEAR(throttle, c.throttle, 1e-12) << c.u;
    EXPECT_NEAR(brake, c.brake, 1e-12) << c.u;
  }
  struct Share {
    double x, reach, share;
  };
  // Reach 11.5 (no offset): whole between 0 and 7.5 m, gone at the ends.
  for (const Share& c : {Share{3.0, 11.5, 1.0}, Share{11.5, 11.5, 0.0}, Share{-4.0, 11.5, 0.0},
                         Share{9.5, 11.5, std::sqrt(0.5)}, Share{-2.0, 11.5, std::sqrt(0.5)}})
    EXPECT_NEAR(PitSteerShare(c.x, c.reach), c.share, 1e-12) << c.x;
}

class Rain : public VehicleWeather {
 public:
  float PathWetness() override { return wetness; }
  float OffPathWetness() override { return wetness; }
  float wetness = 0.0f;
};

// The pit spot straight ahead of the rig's car, 60 m down the lane.
class PitLane : public VehicleRaceControl {
 public:
  void GetPitSpot(const Slot&, Vector3& position, Vector3& angles) override {
    position = {0.0f, 0.0f, -60.0f};
    angles = {};
  }
  void GetGarageSpot(Slot&, Vector3& position, Vector3& angles) override {
    position = garage;
    angles = {};
  }
  float PitApproachDistance() override { return 20.0f; }
  Vector3 garage{0.0f, 0.0f, -200.0f};
};

class PlayerCarPathAidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    randomSource.Fill(7, 7);
    dynMan.Enter();
    ASSERT_TRUE(rig.built);
  }
  void StepFor(double seconds) {
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
      ++stepCount;
      rig.car.PhysicsStep(stepCount * kStep);
    }
  }
  // Loads the car rolling forwards (towards -z) at speed.
  void LoadRolling(double speed) {
    stepCount = 0;
    ASSERT_TRUE(rig.Load());
    rig.car.SetRollingState({0.0, 0.0, -speed});
  }

  TempFolder folder;
  ScopedTestTrace log{folder.folder()};
  PlannedDriver driver;
  LinkRegistration<VehicleInput> driverLink{driver};
  Rain rain;
  LinkRegistration<VehicleWeather> rainLink{rain};
  DynMan dynMan;
  PlayerCarRig rig;
  std::int64_t stepCount = 0;
};

// A path down -z whose target speed is 20 m/s.
class SlowPath : public TrackPath {
 public:
  SlowPath() {
    for (std::int32_t i = 0; i < 150; ++i) {
      TrackWaypoint w;
      w.position = {0.0f, 0.0f, -10.0f * static_cast<float>(i)};
      w.lateral = {-1.0f, 0.0f, 0.0f};
      w.leftWidth = w.rightWidth = 6.0f;
      w.previous = i - 1;
      w.next = i + 1 < 150 ? i + 1 : -1;
      w.targetSpeed = 20.0f;
      points.push_back(w);
    }
  }
  const TrackWaypoint* Waypoint(std::int32_t index) override {
    return index >= 0 && index < 150 ? &points[static_cast<std::size_t>(index)] : nullptr;
  }
  std::int32_t FindNearestWaypoint(const Vector3& p, std::int32_t) override {
    return std::clamp(static_cast<std::int32_t>(std::lround(-p.z / 10.0f)), 0, 149);
  }
  std::vector<TrackWaypoint> points;
};

TEST_F(PlayerCarPathAidTest, BrakingHelpHoldsTheCarToTheTargetSpeed) {
  SlowPath path;
  LinkRegistration<TrackPath> pathLink{path};
  struct Case {
    const char* name;
    std::int32_t level;
    float wetness;
    double speed;
    double brake;     // after one step, the driver on the throttle
    double throttle;
  };
  // The target is 20 m/s.
  const Case cases[] = {
      {"off", 0, 0.0f, 25.0, 0.0, 1.0},
      {"level 2, soaked but slow", 2, 1.0f, 15.0, 0.0, 1.0},
      {"level 2, fast", 2, 0.0f, 25.0, 1.0, 0.0},
      {"level 2, well below", 2, 0.0f, 15.0, 0.0, 1.0},
      {"level 2, just below", 2, 0.0f, 18.5, 0.5, 0.5},
      {"level 1, fast", 1, 0.0f, 25.0, 0.5, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rain.wetness = c.wetness;
    LoadRolling(c.speed);
    rig.car.choices.aids[kBrakingHelpAid] = c.level;
    rig.car.choices.aids[kTractionAid] = 0;
    rig.car.choices.aids[kAntilockAid] = 0;
    driver.plan = [](double, PlayerInputs& in) { in.throttle = 1.0f; };
    StepFor(kStep);
    EXPECT_NEAR(rig.car.controls.brake, c.brake, 0.05);
    EXPECT_NEAR(rig.car.controlMemory.rawThrottle, 1.0, 1e-12);
    if (c.level != 1) {
      EXPECT_NEAR(std::min(rig.car.controls.throttle, 1.0), c.throttle, 0.05);
    }
  }
  // In the rain the same speed under the dry target is too fast.
  rain.wetness = 1.0f;
  LoadRolling(18.0);
  rig.car.choices.wetGripRatio = 0.7;
  rig.car.choices.aids[kBrakingHelpAid] = 2;
  StepFor(kStep);
  EXPECT_GT(rig.car.controls.brake, 0.9) << "the wet target lies below 18 m/s";
}

TEST_F(PlayerCarPathAidTest, InThePitLaneTheSteeringHelpLetsGoAtTheGarage) {
  SlowPath path;
  LinkRegistration<TrackPath> pathLink{path};
  PitLane lane;
  LinkRegistration<VehicleRaceControl> laneLink{lane};
  Slot& own = *dynMan.GetSlot(0);
  struct Case {
    const char* name;
    bool inPitLane;
    float garageZ;  // the car is at z = 0
    bool steers;
  };
  const Case cases[] = {
      {"in the lane, far from the garage", true, -100.0f, true},
      {"in the lane, at the garage", true, 0.0f, false},
      {"on the track beside the garage", false, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stepCount = 0;
    ASSERT_TRUE(rig.Load());
    // Rolling, turned a little off the path's heading, so the help has work
    // to do.
    rig.car.PlaceAt({0.0, rig.LowestTyreDrop() + 0.005, 0.0}, {0.0, 0.2, 0.0});
    rig.car.SetRollingState(rig.car.chassis->orientation.Column(2) * -10.0);
    rig.car.owner = &own.vehicle;
    own.pit.inPitLane = c.inPitLane;
    lane.garage = {0.0f, 0.0f, c.garageZ};
    rig.car.choices.aids[kSteeringHelpAid] = 3;
    rig.car.choices.aids[kAutopitAid] = 0;
    StepFor(kStep);
    EXPECT_EQ(std::fabs(rig.car.controls.steering) > 0.05, c.steers) << rig.car.controls.steering;
  }
}

class PlayerCarPitLaneTest : public PlayerCarPathAidTest {
 protected:
  void SetUp() override {
    PlayerCarPathAidTest::SetUp();
    own.vehicle.SetHoldState(0, false);
    // The car comes into the lane at 15 m/s in gear, the driver's hands off.
    LoadRolling(15.0);
    rig.car.owner = &own.vehicle;
    rig.car.choices.aids[kAutopitAid] = 1;
    own.pit.inPitLane = true;
    own.pit.state = 2;
    driver.plan = nullptr;
  }
  // How far the car's reference point is short of the pit spot.
  double ShortOfSpot() const { return -60.0 - rig.car.ReferencePoint().z; }

  PitLane lane;
  LinkRegistration<VehicleRaceControl> laneLink{lane};
  Slot& own = *dynMan.GetSlot(0);
};

TEST_F(PlayerCarPitLaneTest, TheAutomaticPitLaneDrivesToThePitSpotAndStops) {
  StepFor(30.0);
  EXPECT_LT(std::fabs(ShortOfSpot()), 1.5) << "stopped at the spot";
  EXPECT_LT(rig.car.chassis->velocity.Length(), 0.3);
  EXPECT_EQ(rig.car.engine.limiterOn, 1);
  EXPECT_NEAR(rig.car.chassis->position.x, 0.0, 0.5) << "kept straight";
}

TEST_F(PlayerCarPitLaneTest, ItClosesOnACarInTheLaneOnlySlowly) {
  struct Case {
    bool registered;
    double fastest;  // m/s, at most (or at least, without the car)
  };
  for (const Case& c : {Case{false, 12.0}, Case{true, 9.5}}) {
    SCOPED_TRACE(c.registered);
    SetUp();
    // A car standing 30 m down the lane, half a metre to the side.
    Slot& ahead = *dynMan.GetSlot(1);
    ahead.vehicle.SetHoldState(1, false);
    dynMan.RebuildActiveList();
    ahead.vehicle.position = {0.5f, 0.0f, -30.0f};
    ahead.vehicle.worldVelocity = {};
    std::optional<LinkRegistration<DynMan>> dynManLink;
    if (c.registered) dynManLink.emplace(dynMan);
    // The speed at which the car passes 10 m short of the standing car.
    double fastest = 0.0;
    for (int i = 0; i < 10 * 360 && rig.car.chassis->position.z > -20.0; ++i) {
      StepFor(kStep);
      fastest = rig.car.chassis->velocity.Length();
    }
    if (c.registered)
      EXPECT_LT(fastest, c.fastest) << "no faster than the traffic margin allows";
    else
      EXPECT_GT(fastest, c.fastest) << "the lane alone lets it run faster";
  }
}

}  // namespace
