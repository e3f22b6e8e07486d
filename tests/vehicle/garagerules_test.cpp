// The garage's rules over a setup: the setters and their partners, the rule
// pass with the race's limits, whether a value can move, and the sliders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "profile/content/scenelist.h"
#include "vehicle/definition/garagecar.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"
#include "vehicle/slots/slotpitfactory.h"

namespace {

using VS = VehicleSetup;

// Drives VehicleSetup through its setters, its rule pass and its sliders, then compares the
// choices it ends on. A setting is an index, not a quantity: Range gives a value Count choices
// from Min upwards in steps of Step, so index 3 from 0.10 in steps of 0.01 means 0.13. Setting and
// default start at the same index. Tests that need race rules put a race into the global scene
// list and data tree and set Rules to 1, while the fixture's race control answers whether the
// track is a road course. TearDown clears those globals.
void Range(GarageValue& value, double min, double step, std::int32_t count, std::int32_t setting = 0) {
  value.Min = min;
  value.Step = step;
  value.Count = count;
  value.Setting = value.Default = setting;
}

// The flag starts as a road course; a test clears it to get the oval rules.
class OvalRaceControl : public VehicleRaceControl {
 public:
  bool RoadCourse() override { return roadCourse; }
  bool roadCourse = true;
};

class GarageRulesTest : public ::testing::Test {
 protected:
  // The data tree, scene list and session type are globals that outlive a test. RaceLimits also
  // calls this between its cases, so that one case's limit does not act on the next.
  void TearDown() override {
    dataTree.DeleteChildren();
    sceneList = SceneList();
    game.sessionType = savedSession;
  }
  // The current track's season race carries key=value.
  void SetRaceLimit(const char* key, const char* value) {
    // An empty scene list means the race has not been built yet. The scene's raceKey and the node
    // under SeasonRaces must carry the same name, as that ties the current track to its race. The
    // tree owns the race node, so after TearDown the pointer is stale until this block sets it
    // again.
    if (sceneList.entries.empty()) {
      SceneEntry scene;
      scene.raceKey = "TESTTRACK";
      sceneList.entries.push_back(scene);
      sceneList.current = 0;
      DataNode* races = dataTree.AddChild("SeasonRaces", nullptr, "test", nullptr);
      race = dataTree.AddChild("TESTTRACK", nullptr, "test", races);
    }
    dataTree.AddChild(key, value, "test", race);
  }

  // A setup under the rules of a season race on a road course or an oval.
  void UseRaceRules(VehicleSetup& s, bool roadCourse) {
    // The key sets no limit; it is added so that the race node exists for the rules to find.
    // Limits added earlier are left alone.
    if (sceneList.entries.empty()) SetRaceLimit("EventName", "Test");
    raceControl.roadCourse = roadCourse;
    s.Rules = 1;
  }

  VehicleSetup setup;
  DataNode* race = nullptr;
  OvalRaceControl raceControl;
  // Declared after raceControl, so it is destroyed first and the link never outlasts the object it
  // points to.
  LinkRegistration<VehicleRaceControl> raceControlLink{raceControl};
  // Read when the fixture is built, before a test body can change the session type.
  std::int32_t savedSession = game.sessionType;
};

TEST_F(GarageRulesTest, OneChoiceNeverMoves) {
  EXPECT_DOUBLE_EQ(setup.General(VS::kRearSplit).Value(), 0.5);  // a car without a torque-split range
  // Values in a new setup have a single choice, so index 4 is brought back to 0 and does not count
  // as a change.
  setup.SetValue(VS::kRadiator, 4);
  setup.SetCornerValue(2, VS::kCamber, -3);
  EXPECT_EQ(setup.General(VS::kRadiator).Setting, 0);
  EXPECT_EQ(setup.Corner(2, VS::kCamber).Setting, 0);
  EXPECT_FALSE(setup.CanChangeValue(VS::kCarGroup, VS::kRadiator));
  EXPECT_FALSE(setup.CanChangeValue(2, VS::kCamber));
  EXPECT_FALSE(setup.changed);

  // The value sits at its last choice, 4 of 0 to 4, yet it can still move down, so it counts as
  // changeable.
  Range(setup.General(VS::kRadiator), 0.0, 10.0, 5, 4);
  setup.Corner(2, VS::kCamber).Count = 3;
  EXPECT_TRUE(setup.CanChangeValue(VS::kCarGroup, VS::kRadiator));
  EXPECT_TRUE(setup.CanChangeValue(2, VS::kCamber));
  EXPECT_EQ(setup.General(VS::kRadiator).Setting, 4);  // the probe leaves the setup as it was
  EXPECT_FALSE(setup.changed);
  // Fixed wins over the range: there are still five choices, but none can be taken.
  setup.General(VS::kRadiator).Fixed = true;
  EXPECT_FALSE(setup.CanChangeValue(VS::kCarGroup, VS::kRadiator));
}

TEST_F(GarageRulesTest, SymmetricPartnersFollow) {
  struct Case {
    const char* name;
    bool symmetric;
    int value;  // set to index 3
    // left, right of the flares, casters and track bars afterwards
    int flares[2], casters[2], trackBars[2];
  };
  // One call settles all three pairs, not just the one that was set. In the pair that was set, the
  // changed side leads; in the others the left takes the right's setting. Setting the left caster
  // to 3 therefore gives casters 3 and 3, while flares 0 and 1 become 1 and 1 and track bars 5 and
  // 2 become 2 and 2. Without symmetry only the value that was set moves.
  const Case cases[] = {
      {"left caster leads", true, VS::kLeftCaster, {1, 1}, {3, 3}, {2, 2}},
      {"right caster leads", true, VS::kRightCaster, {1, 1}, {3, 3}, {2, 2}},
      {"left flare leads", true, VS::kLeftFenderFlare, {3, 3}, {4, 4}, {2, 2}},
      {"no copies", false, VS::kLeftCaster, {0, 1}, {3, 4}, {5, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleSetup s;
    s.Symmetric = c.symmetric;
    // Each row holds the left value, its start and the right one's start. The starts differ within
    // each pair, so the result shows which side was copied.
    const int pairs[][3] = {{VS::kLeftFenderFlare, 0, 1}, {VS::kLeftCaster, 5, 4}, {VS::kLeftTrackBar, 5, 2}};
    for (const auto& [left, l, r] : pairs) {
      Range(s.General(left), 0.0, 1.0, 8, l);
      // Relies on each right-hand value coming directly after its left-hand partner in the
      // numbering.
      Range(s.General(left + 1), 0.0, 1.0, 8, r);
    }
    s.SetValue(c.value, 3);
    EXPECT_EQ(s.General(VS::kLeftFenderFlare).Setting, c.flares[0]);
    EXPECT_EQ(s.General(VS::kRightFenderFlare).Setting, c.flares[1]);
    EXPECT_EQ(s.General(VS::kLeftCaster).Setting, c.casters[0]);
    EXPECT_EQ(s.General(VS::kRightCaster).Setting, c.casters[1]);
    EXPECT_EQ(s.General(VS::kLeftTrackBar).Setting, c.trackBars[0]);
    EXPECT_EQ(s.General(VS::kRightTrackBar).Setting, c.trackBars[1]);
    EXPECT_TRUE(s.Custom && s.changed);
  }
  // Corners mirror front-left/front-right and rear-left/rear-right.
  for (int c = 0; c < 4; ++c) Range(setup.Corner(c, VS::kCamber), -4.0, 0.1, 41, 20);
  // Symmetry is on in a new setup, so rear-left follows rear-right while the front pair stays at
  // 20.
  setup.SetCornerValue(3, VS::kCamber, 7);
  EXPECT_EQ(setup.Corner(2, VS::kCamber).Setting, 7);
  EXPECT_EQ(setup.Corner(0, VS::kCamber).Setting, 20);
}

TEST_F(GarageRulesTest, GearsStayInOrder) {
  struct Case {
    const char* name;
    int gear;
    std::int32_t index;
    std::int32_t gears[3];
  };
  // The gears start at 2, 4 and 6, and the one being set gives way, not its neighbours. Third set
  // to 2 goes to 5, one above second; second set to 6 goes to 5, one below third; first set to 7
  // goes to 3. Equal settings count as out of order.
  const Case cases[] = {
      {"third not above second rises", VS::kGear1 + 2, 2, {2, 4, 5}},
      {"third at its last choice", VS::kGear1 + 2, 9, {2, 4, 9}},
      {"second at third falls below it", VS::kGear1 + 1, 6, {2, 5, 6}},
      {"first above second", VS::kGear1, 7, {3, 4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleSetup s;
    // Only the first three gears are present, so third has no higher gear to limit it and may take
    // its last choice, 9.
    for (int g = VS::kGear1; g <= VS::kGear7; ++g) s.General(g).Present = g < VS::kGear1 + 3;
    Range(s.General(VS::kGear1), 0.0, 1.0, 10, 2);
    Range(s.General(VS::kGear1 + 1), 0.0, 1.0, 10, 4);
    Range(s.General(VS::kGear1 + 2), 0.0, 1.0, 10, 6);
    s.SetValue(c.gear, c.index);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(s.General(VS::kGear1 + g).Setting, c.gears[g]) << g;
  }
}

TEST_F(GarageRulesTest, FastDampersStayAtOrBelowSlowOnes) {
  struct Case {
    const char* name;
    int k;
    std::int32_t index;
    std::int32_t slow, fast;  // front-left afterwards; the mirror corner follows
  };
  // Slow bump at 1000 (index 5), fast bump at 800 (index 3): 200 N/(m/s) steps.
  const Case cases[] = {
      {"raising the fast bump raises the slow bump", VS::kFastBump, 7, 7, 7},
      {"lowering the slow bump lowers the fast bump", VS::kSlowBump, 2, 2, 2},
      {"fast bump at the slow one stays", VS::kFastBump, 5, 5, 5},
      {"the slow bump stops at its last choice", VS::kFastBump, 12, 9, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleSetup s;
    for (int corner = 0; corner < 2; ++corner) {
      Range(s.Corner(corner, VS::kSlowBump), 0.0, 200.0, 10, 5);
      Range(s.Corner(corner, VS::kFastBump), 0.0, 200.0, 13, 3);
    }
    // Slow bump has choices 0 to 9, up to 1800, and fast bump 0 to 12, up to 2400. The damper that
    // was set keeps its index and the other one moves: fast set to 7 pulls slow up from 5 to 7,
    // and slow set to 2 pulls fast down from 3 to 2. With fast at 12, slow can only reach 9, so
    // fast stays above it.
    s.SetCornerValue(0, c.k, c.index);
    EXPECT_EQ(s.Corner(0, VS::kSlowBump).Setting, c.slow);
    EXPECT_EQ(s.Corner(0, VS::kFastBump).Setting, c.fast);
    EXPECT_EQ(s.Corner(1, VS::kSlowBump).Setting, c.slow);
    EXPECT_EQ(s.Corner(1, VS::kFastBump).Setting, c.fast);
  }
  // The slow value at its last choice with the fast still above it: the
  // limit stops rather than searching on.
  GarageValue slow, fast;
  Range(slow, 0.0, 1.0, 3, 2);
  Range(fast, 10.0, 1.0, 3, 2);
  EXPECT_FALSE(VehicleSetup::LimitFastDamper(slow, fast, false));
  // With true it is the fast damper that moves. Even its lowest choice, 10, is above the slow
  // value 2, so it goes down to index 0 and stops there.
  EXPECT_TRUE(VehicleSetup::LimitFastDamper(slow, fast, true));
  EXPECT_EQ(fast.Setting, 0);
}

TEST_F(GarageRulesTest, RaceLimits) {
  struct Case {
    const char* name;
    const char* key;
    const char* limit;
    std::int32_t sessionType;
    int value;
    std::int32_t setting, count;  // of the value afterwards
  };
  // The spoiler and weight limits are strict: a choice equal to the limit is passed over. Rear
  // weight starts at 0.40 + 15 x 0.01 = 0.55; 0.50 is index 10, so the setting ends on 9. These
  // limits move the setting and keep the number of choices. Fuel capacity cuts the choices
  // themselves: 100 leaves indices 0 to 99, and the setting 110 drops to the last of them.
  const Case cases[] = {
      {"a minimum equal to a choice takes the next", "MinRearSpoilerAngle", "4", 0, VS::kRW, 5, 12},
      {"a maximum equal to a choice takes the one below", "MaxRearSpoilerAngle", "4", 0, VS::kRW, 3, 12},
      {"fuel capacity cuts the range", "MaxFuelCapacity", "100", 0, VS::kFuel, 99, 100},
      {"outside test day the tank is full", "MaxFuelCapacity", "100", 5, VS::kFuel, 99, 100},
      {"rear weight at most", "MaxRearWeight", "0.5", 0, VS::kCGRear, 9, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetRaceLimit(c.key, c.limit);
    game.sessionType = c.sessionType;
    VehicleSetup s;
    s.Rules = 1;
    Range(s.General(VS::kRW), 0.0, 1.0, 12, 4);
    Range(s.General(VS::kFuel), 0.0, 1.0, 121, 110);  // 0..120 litres
    Range(s.General(VS::kCGRear), 0.4, 0.01, 21, 15);
    // The two -1 arguments mean that no particular value or corner was changed, so this is a full
    // pass.
    s.ApplyRules(-1, -1);
    EXPECT_EQ(s.General(c.value).Setting, c.setting);
    EXPECT_EQ(s.General(c.value).Count, c.count);
  }
}

TEST_F(GarageRulesTest, CompoundsOnOvalsAndInThePitRecord) {
  struct Case {
    const char* name;
    bool roadCourse;
    std::int32_t restrictions;  // the pit menu's compound rules
    int changed;                // the compound set to 2
    std::int32_t front, rear;
  };
  // Both axles start at compound 1 and one is set to 2. On the oval both go back to 0, even the
  // one just chosen. With restriction 2 the axle that was not touched takes the new compound,
  // whichever axle was set.
  const Case cases[] = {
      {"road course keeps them", true, 0, VS::kRearTireCompound, 1, 2},
      {"oval: both the first", false, 0, VS::kRearTireCompound, 0, 0},
      {"matching: the front takes the rear", true, 2, VS::kRearTireCompound, 2, 2},
      {"matching: the rear takes the front", true, 2, VS::kFrontTireCompound, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleSetup s;
    UseRaceRules(s, c.roadCourse);
    s.pitMenuRules.CompoundRestrictions = c.restrictions;
    Range(s.General(VS::kFrontTireCompound), 0.0, 1.0, 3, 1);
    Range(s.General(VS::kRearTireCompound), 0.0, 1.0, 3, 1);
    s.SetValue(c.changed, 2);
    EXPECT_EQ(s.General(VS::kFrontTireCompound).Setting, c.front);
    EXPECT_EQ(s.General(VS::kRearTireCompound).Setting, c.rear);
  }
}

// The player's pit record moves a compound the session does not allow; only
// the garage's setup asks it.
class SoftOnlyPit : public SlotPit {
 public:
  // Only compound 2 is turned into 0; the others pass unchanged, which is why the rear keeps its 1
  // below.
  std::int32_t RestrictCompound(std::int32_t /*axle*/, std::int32_t compound) const override {
    return compound == 2 ? 0 : compound;
  }
};
class SoftOnlyPits : public SlotPitFactory {
 public:
  std::unique_ptr<SlotPit> Make(Slot& /*slot*/) override { return std::make_unique<SoftOnlyPit>(); }
};

TEST_F(GarageRulesTest, TheGarageAsksThePlayersPitRecord) {
  SoftOnlyPits pits;
  // The factory is linked before DynMan exists, so a slot gets this pit record whenever it asks
  // for one.
  LinkRegistration<SlotPitFactory> pitsLink{pits};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
  // This setup belongs to the shared garage car, not to the test. It is reset here and again at
  // the end, so that no settings leak in or out.
  VehicleSetup& garage = Linked<GarageCar>().setup;
  garage.Reset();
  Range(garage.General(VS::kFrontTireCompound), 0.0, 1.0, 3, 2);
  Range(garage.General(VS::kRearTireCompound), 0.0, 1.0, 3, 1);
  VehicleSetup other;
  // Same ranges and settings as the garage's setup, so a different outcome can only come from
  // which setup it is.
  other.CopyFrom(garage);

  garage.ApplyRules(-1, -1);  // no player's car selected
  EXPECT_EQ(garage.General(VS::kFrontTireCompound).Setting, 2);
  dynMan.GetSlot(0)->vehicle.SetHoldState(0, false);
  dynMan.SetPlayerVehicle(0);
  other.ApplyRules(-1, -1);  // not the garage's setup
  EXPECT_EQ(other.General(VS::kFrontTireCompound).Setting, 2);
  garage.ApplyRules(-1, -1);
  EXPECT_EQ(garage.General(VS::kFrontTireCompound).Setting, 0);
  EXPECT_EQ(garage.General(VS::kRearTireCompound).Setting, 1);
  garage.Reset();
}

TEST_F(GarageRulesTest, RideHeights) {
  struct Case {
    const char* name;
    bool roadCourse;
    int corner;  // changed (ride height set to index 1), -1: a full pass
    std::int32_t rearLeft, rearRight, frontRight;
  };
  // 0.10 m + 0.01 m steps: the minimum 0.1523746 m is index 6.
  const Case cases[] = {
      {"road course: the changed rear-left rises", true, 2, 6, 2, 0},
      {"road course: the higher rises", true, -1, 6, 2, 0},
      {"oval: rear-right rises", false, 2, 1, 6, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleSetup s;
    UseRaceRules(s, c.roadCourse);
    // With symmetry on, the rear corners would copy each other and hide which one the rule raised.
    s.Symmetric = false;
    const std::int32_t start[] = {2, 2, 3, 2};
    for (int corner = 0; corner < 4; ++corner) Range(s.Corner(corner, VS::kRideHeight), 0.10, 0.01, 12, start[corner]);
    if (c.corner < 0) {
      s.ApplyRules(-1, -1);
    } else {
      s.SetCornerValue(c.corner, VS::kRideHeight, 1);
    }
    EXPECT_EQ(s.Corner(2, VS::kRideHeight).Setting, c.rearLeft);
    EXPECT_EQ(s.Corner(3, VS::kRideHeight).Setting, c.rearRight);
    EXPECT_EQ(s.Corner(1, VS::kRideHeight).Setting, c.frontRight);
  }
}

TEST_F(GarageRulesTest, FractionsPickChoicesAroundTheDefault) {
  struct Case {
    double f;
    std::int32_t index;
  };
  // The default lies at 0.5 and each half is spread over its own side: 0 to 0.5 covers indices 0
  // to 4, and 0.5 to 1 covers 4 to 10. So 0.25 gives 2 and 0.75 gives 7. Fractions outside 0 to 1
  // take the nearest end, and NaN takes the default.
  const Case cases[] = {{0.0, 0}, {0.25, 2}, {0.5, 4}, {0.75, 7}, {1.0, 10}, {-3.0, 0}, {7.0, 10},
                        {std::numeric_limits<double>::quiet_NaN(), 4}};
  for (const Case& c : cases) {
    GarageValue value;
    Range(value, 0.0, 1.0, 11, 4);
    value.SetFromFraction(c.f);
    EXPECT_EQ(value.Setting, c.index) << c.f;
  }
}

TEST_F(GarageRulesTest, SlidersMakeTheSetupAndGearingStopsOnZeroTargets) {
  Range(setup.General(VS::kFW), 0.0, 1.0, 11, 5);
  Range(setup.General(VS::kRW), 0.0, 1.0, 11, 5);
  Range(setup.General(VS::kRearBrake), 0.40, 0.01, 21, 10);
  for (int corner = 0; corner < 4; ++corner) Range(setup.Corner(corner, VS::kSpring), 50000.0, 5000.0, 9, 4);
  setup.SetBasicSetting(VS::kDownforce, 1.0f);
  // A slider marks the setup as changed but not as custom, unlike a value set by hand.
  EXPECT_FALSE(setup.Custom);
  EXPECT_TRUE(setup.changed);
  EXPECT_EQ(setup.General(VS::kFW).Setting, 10);
  EXPECT_EQ(setup.General(VS::kRW).Setting, 10);
  setup.SetBasicSetting(VS::kBalance, 0.0f);  // the brake bias moves 7% to the front
  // From index 10 (0.50) to 3 (0.43), seven steps of 0.01.
  EXPECT_EQ(setup.General(VS::kRearBrake).Setting, 3);
  setup.SetBasicSetting(VS::kRide, 0.0f);
  EXPECT_EQ(setup.Corner(3, VS::kSpring).Setting, 0);
  // No gear table: every target is 0; the gears keep their defaults.
  setup.General(VS::kGear1).Setting = setup.General(VS::kGear1).Default = 0;
  setup.SetBasicSetting(VS::kGearing, 0.0f);
  EXPECT_EQ(setup.General(VS::kGear1).Setting, 0);
}

}  // namespace
