// A car's per-frame presentation: the pose drawn at the frame's time, the
// wheel effects of a computer-driven car, sparks of remote cars and spray
// under the body, the marks and shadow on the ground, the far-car skip, the console
// lines the headlights clear, and the car's surface, scrub, wind and
// gearbox sounds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/services/camera.h"
#include "app/services/ui.h"
#include "dynmanfixture.h"
#include "hatmeshes.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/weatherlink.h"
#include "world/heighttree/hatmaterials.h"
#include "world/heighttree/hatpolygon.h"
#include "world/heighttree/heighttree.h"
#include "world/heighttree/splitdirections.h"
#include "world/terrain/reaction.h"
#include "world/terrain/terrainmaterial.h"
#include "world/terrain/trackeffects.h"

namespace {

// Stands where a test puts it; the far-car test leaves position alone and so counts on a default
// Vector3 being the origin.
class TestCamera : public CamManService {
 public:
  // The true result tells the caller that a camera position exists, so the car has something to
  // measure its distance from.
  bool CurrentCameraPosition(float (&out)[3]) const override {
    out[0] = position.x;
    out[1] = position.y;
    out[2] = position.z;
    return true;
  }
  bool SkipsFarCars() const override { return skip; }
  Vector3 position;
  bool skip = false;
};

// Replaces the clock with a frame length the test owns, so steps scaled by it come out the same in
// every run.
class FrameClock : public TestClock {
 public:
  double FrameTime() const override { return frame; }
  double frame = 0.01;
};

class CarFrameTest : public DynManFixture {
 protected:
  // Level ground at height 0 over [-20, 20] in x and z, of the materials
  // registered at the time.
  void BuildLevelGround() {
    // The steps depend on each other: the patch fills the ground, the bounds are computed from it,
    // the tree is built from the same ground and the grid from the finished tree.
    InitSplitDirections();
    HatGround ground;
    AddPatch(ground, RectangleMap(-20.0, -20.0, 20.0, 20.0), 8, 8, [](double, double) { return 0.0; });
    tree.ComputeBounds(ground);
    // A fatal assertion leaves just this helper, not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on without a tree.
    ASSERT_TRUE(tree.Build(ground));
    tree.BuildGrid();
    // Registered last, so the car code finds a complete tree. A test that does not call this
    // helper runs without this tree linked. On a second call the new registration would be
    // constructed before the old one is destroyed.
    treeLink = std::make_unique<LinkRegistration<HeightTree>>(tree);
  }

  // Declared before its registration, because members are destroyed in reverse order and the link
  // must go before the clock it refers to. The tree and treeLink below follow the same rule.
  FrameClock frameClock;
  LinkRegistration<VidManService> frameClockLink{frameClock};
  HeightTree tree;
  std::unique_ptr<LinkRegistration<HeightTree>> treeLink;
};

// The pose is carried on from the last update by velocity times elapsed time, and the elapsed time
// is held within one second in both directions.
TEST_F(CarFrameTest, PlayerCarIsDrawnAtTheFramesTimeForAtMostASecond) {
  // Use takes the slot and then the control kind. In these tests 0 is the player's car, 1 a
  // computer-driven one and 2 a remote one.
  Use(0, 0);
  Vehicle& car = SlotAt(0).vehicle;
  car.position = {5.0f, 1.0f, 0.0f};
  car.worldVelocity = {0.0f, 0.0f, -40.0f};
  car.lastUpdateTime = 2.0;
  struct Case {
    double time;
    float z;
  };
  // With the last update at 2.0 and -40 m/s, 0.003 s gives -0.12 m. Three seconds late counts as
  // one, giving -40, and 1.5 s early counts as minus one, giving +40.
  for (const Case& c : {Case{2.003, -0.12f}, Case{2.0, 0.0f}, Case{5.0, -40.0f}, Case{0.5, 40.0f}}) {
    car.FrameUpdate(c.time);
    EXPECT_NEAR(car.drawn.position.z, c.z, 1e-4f) << c.time;
    EXPECT_FLOAT_EQ(car.drawn.position.x, 5.0f);
  }
}

// Skid needs both a strong slide and load on the tyre. A ratio of 2, which is half the grip in
// use, still leaves nothing, and neither does a ratio of 10 on an unloaded wheel.
TEST_F(CarFrameTest, ComputerCarsWheelSkidsFromItsSliding) {
  Use(1, 1);
  Vehicle& car = SlotAt(1).vehicle;
  struct Case {
    float forceRatio;  // the tyre's force over its grip
    float load;
    float skid;  // to two places
    float dirt;
  };
  for (const Case& c : {Case{10.0f, 3000.0f, 0.28f, 0.568f}, Case{1.0f, 3000.0f, 0.0f, 0.0f},
                        Case{10.0f, 0.0f, 0.0f, 0.0f}, Case{2.0f, 3000.0f, 0.0f, 0.0f}}) {
    // The tyre state is written straight into the body model and no body step runs, so the effects
    // are derived from exactly these two numbers.
    car.body.wheels[0].forceRatio = c.forceRatio;
    car.body.wheels[0].load = c.load;
    // Passing true suppresses thrown effects such as sparks while the levels read below are still
    // computed.
    car.UpdateWheelEffects(true);
    const WheelEffectState& state = car.effects.wheels[0];
    EXPECT_NEAR(state.skidIntensity, c.skid, 1e-3f) << c.forceRatio;
    // Smoke is expected to equal the skid level, and the soft skid below to equal the dirt level,
    // so each pair shares one expected value.
    EXPECT_NEAR(state.tireSmokeAmount, c.skid, 1e-3f);
    EXPECT_NEAR(state.dirtAmount, c.dirt, 5e-4f);
    EXPECT_NEAR(state.softSkidIntensity, c.dirt, 5e-4f);
  }
}

TEST_F(CarFrameTest, ShadowFadesWithTheHighestWheelOverTheGround) {
  ASSERT_NO_FATAL_FAILURE(BuildLevelGround());

  Use(2, 1);
  Vehicle& car = SlotAt(2).vehicle;
  for (Vehicle::Wheel& wheel : car.wheels) {
    // Zero mounts put every wheel centre at the car's own position, so the height in a case less
    // the 0.3 m radius is the gap under the tyre.
    wheel.mount = {0.0f, 0.0f, 0.0f};
    wheel.radius = 0.3f;
  }
  struct Case {
    float centreHeight;
    float shadow;
  };
  // A centre at 0.8 m leaves a 0.5 m gap and half a shadow. A 0.15 m gap still has the full
  // shadow, as does touching the ground, and at 1.7 m it is gone.
  for (const Case& c : {Case{0.8f, 0.5f}, Case{0.45f, 1.0f}, Case{0.3f, 1.0f}, Case{2.0f, 0.0f}}) {
    car.position = {0.0f, c.centreHeight, 0.0f};
    car.lastUpdateTime = 1.0;
    // The time equals the last update, so nothing is extrapolated and the drawn pose is the
    // position just set. It has to run before UpdateWheelGround, which works on the wheels as
    // drawn.
    car.FrameUpdate(1.0);
    car.UpdateWheelGround();
    EXPECT_NEAR(car.drawn.shadow, c.shadow, 1e-5f) << c.centreHeight;
  }
}

// One surface everywhere, without reactions of its own.
class PlainSurface : public HatMaterials {
 public:
  // Just index 0 has a material; any other index gets null, which callers have to expect.
  TerrainMaterial* GetTerrainMaterial(int index) override { return index == 0 ? &material : nullptr; }
  TerrainMaterial material;
};

TEST_F(CarFrameTest, EachDrawnWheelCarriesItsMarksToWhereItTouchesTheGround) {
  PlainSurface surface;
  LinkRegistration<HatMaterials> surfaceLink{surface};
  Use(2, 1);
  Vehicle& car = SlotAt(2).vehicle;
  // Four different corners, so a mark placed under the wrong wheel would show. The loop below
  // indexes this array by the car's wheel count, so it needs an entry for each wheel.
  const Vector3 mounts[] = {{-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, -1.3f}, {0.8f, 0.0f, -1.3f}};
  for (std::size_t w = 0; w < car.wheels.size(); ++w) {
    car.wheels[w].mount = mounts[w];
    car.wheels[w].radius = 0.3f;
  }
  struct Case {
    const char* name;
    bool ground;
  };
  // The case without ground has to come first: once built, the ground stays registered until the
  // test ends. Coming first also means that the marks it checks are still untouched.
  for (const Case& c : {Case{"no ground", false}, Case{"level ground", true}}) {
    SCOPED_TRACE(c.name);
    if (c.ground) ASSERT_NO_FATAL_FAILURE(BuildLevelGround());
    // The height equals the wheel radius, so on the level ground the tyres just touch.
    car.position = {2.0f, 0.3f, 3.0f};
    car.lastUpdateTime = 1.0;
    car.FrameUpdate(1.0);
    car.UpdateWheelGround();
    for (std::size_t w = 0; w < car.wheels.size(); ++w) {
      const WheelEffectState& marks = car.effects.wheels[w];
      // On the ground a mark lies at the drawn wheel's x and z, 0.04 m above the ground's height
      // of 0. Without ground the section keeps its zero value.
      const Vector3 expected = c.ground ? Vector3{car.drawn.wheels[w].position.x, 0.04f, car.drawn.wheels[w].position.z}
                                        : Vector3{};
      EXPECT_NEAR(marks.lastSection.centre.x, expected.x, 1e-4f) << w;
      EXPECT_NEAR(marks.lastSection.centre.y, expected.y, 1e-4f) << w << ": raised by the overlay height";
      EXPECT_NEAR(marks.lastSection.centre.z, expected.z, 1e-4f) << w;
      // A half width above zero goes with having ground, so a wheel that found none is left
      // without a mark width.
      EXPECT_EQ(marks.markHalfWidth > 0.0f, c.ground) << w;
    }
  }
}

// Two conditions must hold together for the wheels to be skipped: a distance of 400 m or more and
// the camera's consent. 399 m with consent and 400 m without it both still turn the wheel.
TEST_F(CarFrameTest, FarRemoteCarSkipsItsWheelsWhileTheCameraSaysSo) {
  TestCamera camera;
  LinkRegistration<CamManService> cameraLink{camera};
  Use(3, 2);
  Vehicle& car = SlotAt(3).vehicle;
  car.wheels[0].spin = 10.0f;
  struct Case {
    float distance;
    bool skip;
    bool turns;
  };
  for (const Case& c : {Case{400.0f, true, false}, Case{399.0f, true, true}, Case{400.0f, false, true}}) {
    // Reset for each case, so a rotation other than zero can only come from the update that
    // follows.
    car.drawn.wheels[0].rotation = 0.0f;
    car.position = {0.0f, 0.0f, c.distance};
    camera.skip = c.skip;
    // No time has passed since the last update, so the car stays at the distance set above, and
    // the turn of the wheel cannot come from elapsed update time.
    car.FrameUpdate(car.lastUpdateTime);
    EXPECT_EQ(car.drawn.wheels[0].rotation != 0.0f, c.turns) << c.distance << " " << c.skip;
  }
}

TEST_F(CarFrameTest, WindIsHeardAboveTwoMetresASecond) {
  Use(4, 1);
  Vehicle& car = SlotAt(4).vehicle;
  struct Case {
    float speed;
    float gain;
  };
  // The limit itself is silent: 2 m/s gives 0. At 51 m/s, 49 above the limit, the gain is a
  // quarter, and by 200 m/s it is held at 1.
  for (const Case& c : {Case{2.0f, 0.0f}, Case{1.0f, 0.0f}, Case{51.0f, 0.25f}, Case{200.0f, 1.0f}}) {
    // The gain stays in the queue after an update, so it is cleared to keep one case from reading
    // the gain of the case before.
    car.sounds.queued[soundslot::kWind] = {};
    car.worldVelocity = {c.speed, 0.0f, 0.0f};
    car.UpdateCarSounds(false);
    EXPECT_NEAR(car.sounds.PendingGain(soundslot::kWind), c.gain, 1e-4f) << c.speed;
  }
}

// The car's wheels all on one material with equal loads, each using the
// same share of its grip.
void StandOn(Vehicle& car, const HatPolygon& ground, float gripUse) {
  // The ratio is the inverse of the grip share, so a share of 0.5 is stored as 2; gripUse must not
  // be zero. The wheels keep the polygon's address, so it has to outlive the updates made while
  // standing on it.
  for (BodyWheelState& wheel : car.body.wheels) {
    wheel.groundHint = &ground;
    wheel.load = 3000.0f;
    wheel.forceRatio = 1.0f / gripUse;
  }
}

TEST_F(CarFrameTest, SlidingWheelsSkidAndThePlayersAlsoScrub) {
  // The default material's numbers are sound slots, which is why the road noise is read from slot
  // 17 further down.
  TerrainMaterial dry;  // skid 34, road noise 17
  HatPolygon ground;
  ground.material = &dry;
  Use(0, 0);
  Use(1, 1);
  struct Case {
    std::int32_t slot;
    float gripUse;
    float skid;   // each wheel carries a quarter of the load
    float scrub;
  };
  // The player's skid fits (0.83 - use) / 4: 0.47 gives 0.36 / 4 = 0.09. A computer car starts at
  // 0.5 instead, so 0.47 gives 0.03 / 4 = 0.0075 and 0.6 gives nothing. Scrub does not grow with
  // the slide throughout: it is 0.25 at 0.47 but 0.125 at 0.125.
  for (const Case& c : {Case{0, 1.0f, 0.0f, 0.0f}, Case{0, 0.81f, 0.005f, 0.0f}, Case{0, 0.47f, 0.09f, 0.25f},
                        Case{0, 0.125f, 0.17625f, 0.125f}, Case{1, 0.47f, 0.0075f, 0.0f},
                        Case{1, 0.6f, 0.0f, 0.0f}}) {
    SCOPED_TRACE(::testing::Message() << "slot " << c.slot << " grip use " << c.gripUse);
    Vehicle& car = SlotAt(c.slot).vehicle;
    // All queued sounds are dropped, since several cases share a slot and would otherwise see each
    // other's gains.
    car.sounds.queued = {};
    StandOn(car, ground, c.gripUse);
    // Straight ahead at 20 m/s in every case, so differences in skid come from the grip share and
    // the kind of car, while the road noise stays at 20 / 64 = 0.3125.
    car.worldVelocity = {0.0f, 0.0f, 20.0f};
    car.UpdateCarSounds(false);
    EXPECT_NEAR(car.sounds.PendingGain(soundslot::kSkidDry), c.skid, 1e-5f);
    EXPECT_NEAR(car.sounds.PendingGain(soundslot::kTyreScrub), c.scrub, 1e-5f);
    EXPECT_NEAR(car.sounds.PendingGain(17), 20.0f / 64.0f, 1e-5f) << "road noise grows with speed";
  }
}

TEST_F(CarFrameTest, ThePlayersGearboxWhinesWithTheTorqueOfItsEngineTable) {
  Use(0, 0);
  Use(1, 1);
  struct Case {
    std::int32_t slot;
    bool audible;
    bool table;
    float torque;
  };
  // The player's car gets the table's torque, or 0 without a table. An audible computer car is set
  // to 0, and one out of hearing keeps the value it had.
  for (const Case& c : {Case{0, true, true, 150.0f}, Case{0, true, false, 0.0f}, Case{1, true, true, 0.0f},
                        Case{1, false, true, 7.0f}}) {
    SCOPED_TRACE(::testing::Message() << "slot " << c.slot << (c.audible ? " audible" : "")
                                      << (c.table ? " table" : ""));
    Vehicle& car = SlotAt(c.slot).vehicle;
    car.body.params.torqueTable.clear();
    // Speed 4 lies halfway between the two rows, where the columns are -15 and 165. At full
    // throttle they add up to the 150 expected of the player's car.
    if (c.table) car.body.params.torqueTable = {{-10.0f, 110.0f}, {-20.0f, 220.0f}};  // rad/s 0 and 8
    car.engineSpeed = 4.0f;
    car.inputs.throttle = 1.0f;
    // A starting value that no calculation here yields, so a case that expects 7 proves that the
    // update left the torque alone.
    car.sounds.transmissionTorque = 7.0f;
    car.UpdateCarSounds(c.audible);
    EXPECT_NEAR(car.sounds.transmissionTorque, c.torque, 1e-4f);
  }
}

// Asks for the spark points of the bits it is given and records them.
class SparkPoints : public VehiclePresentation {
 public:
  // Reports a valid spark for any bit, so the list of bits asked for depends on the car alone.
  bool SparkPoint(const Slot&, std::int32_t bit, PackedSpark& spark) override {
    asked.push_back(bit);
    spark.point = {0.0f, 0.2f, 1.0f};
    spark.strengthAndCount = 0x83;
    return true;
  }
  std::vector<std::int32_t> asked;
};

TEST_F(CarFrameTest, RemoteCarsSparkAtTheirPackedBitsUnlessSuppressed) {
  SpecialFX fx;
  LinkRegistration<SpecialFX> fxLink{fx};
  Reaction sparks;
  fx.sparkReaction = &sparks;
  SparkPoints points;
  LinkRegistration<VehiclePresentation> pointsLink{points};
  Use(5, 2);
  Vehicle& car = SlotAt(5).vehicle;
  // Bits 0, 5 and 28 lie within the 29 spark bits, 28 being the last. Bits 29 and 31 are set too
  // and must not be asked about.
  car.packedGraphics[2] = (1u << 0) | (1u << 5) | (1u << 28) | (1u << 29) | (1u << 31);
  car.UpdateWheelEffects(true);
  EXPECT_TRUE(points.asked.empty()) << "suppressed: levels only";
  car.UpdateWheelEffects(false);
  EXPECT_EQ(points.asked, (std::vector<std::int32_t>{0, 5, 28})) << "29 spark bits, no more";
  points.asked.clear();
  Use(6, 1);
  // A bit is set here as well, so the empty list below follows from the control kind and not from
  // an empty word.
  SlotAt(6).vehicle.packedGraphics[2] = 1u;
  SlotAt(6).vehicle.UpdateWheelEffects(false);
  EXPECT_TRUE(points.asked.empty()) << "a computer car's sparks are its own";
}

// Records the sparks a car hands over and each throw.
class ThrownSparks : public VehiclePresentation {
 public:
  void TakeCornerSpark(Slot&, std::int32_t kind, std::uint8_t strength, const Vector3& velocity) override {
    corners.push_back({kind, strength, velocity});
  }
  // Notes one entry per call, holding just the emit flag, so a suppressed step can be told from
  // one that made no call.
  void EmitEffects(Slot&, const Matrix3&, const Vector3&, const HatPolygon*, bool emit) override {
    throws.push_back(emit);
  }
  struct Corner {
    std::int32_t kind;
    std::uint8_t strength;
    Vector3 velocity;
  };
  std::vector<Corner> corners;
  std::vector<bool> throws;
};

TEST_F(CarFrameTest, OwnCarsHandTheirPendingSparksToTheGraphicsWhichThrowThem) {
  SpecialFX fx;
  LinkRegistration<SpecialFX> fxLink{fx};
  ThrownSparks graphics;
  LinkRegistration<VehiclePresentation> graphicsLink{graphics};
  struct Case {
    std::int32_t kind;  // control kind
    bool suppress;
    bool handed;
  };
  // Kinds 0 and 1 hand their sparks over, kinds 2 and 3 do not. Suppressing does not stop the
  // handover; it only turns the emit flag false.
  for (const Case& c : {Case{1, false, true}, Case{0, true, true}, Case{2, false, false}, Case{3, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "control kind " << c.kind << (c.suppress ? " suppressed" : ""));
    graphics.corners.clear();
    graphics.throws.clear();
    Use(4, c.kind);
    Vehicle& car = SlotAt(4).vehicle;
    car.orientation = Matrix3::Identity();
    // Half a turn about y changes the sign of x and z and keeps y, so a queued velocity of (1, 3,
    // 0) must arrive as (-1, 3, 0).
    car.orientation.RotateLocal({0.0f, 3.1415927f, 0.0f});  // facing the other way
    // The second and third arguments come out as the kind and strength of the spark, and the two
    // sparks arrive in the order they are queued here.
    car.QueueSpark(0, 2, 10, {1.0f, 3.0f, 0.0f});
    car.QueueSpark(5, 1, 15, {0.0f, 3.0f, 2.0f});
    car.UpdateWheelEffects(c.suppress);
    if (!c.handed) {
      EXPECT_TRUE(graphics.corners.empty());
      EXPECT_TRUE(graphics.throws.empty());
      continue;
    }
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(graphics.corners.size(), 2u);
    EXPECT_EQ(graphics.corners[0].kind, 2);
    EXPECT_EQ(graphics.corners[0].strength, 10);
    // The velocity is the world's: turned with the car.
    EXPECT_NEAR(graphics.corners[0].velocity.x, -1.0f, 1e-5f);
    EXPECT_NEAR(graphics.corners[0].velocity.y, 3.0f, 1e-5f);
    EXPECT_EQ(graphics.corners[1].kind, 1);
    EXPECT_EQ(graphics.throws, std::vector<bool>{!c.suppress});
    // Handed over once: the next step has none pending.
    car.UpdateWheelEffects(c.suppress);
    EXPECT_EQ(graphics.corners.size(), 2u);
  }
}

// Gives one wetness on and off the path, so the result does not depend on where the car stands
// across the track.
class Wet : public VehicleWeather {
 public:
  float PathWetness() override { return wetness; }
  float OffPathWetness() override { return wetness; }
  float wetness = 0.0f;
};

class SprayingGround : public HatMaterials {
 public:
  // The material is given the address of a member of the same object, so a copy would still refer
  // to the original's reaction.
  SprayingGround() {
    spray.kind = Reaction::kSpray;
    material.AddReaction(&spray);
  }
  TerrainMaterial* GetTerrainMaterial(int index) override { return index == 0 ? &material : nullptr; }
  Reaction spray;
  TerrainMaterial material;
};

TEST_F(CarFrameTest, WetGroundSpraysUnderATouchingCar) {
  SprayingGround materials;
  LinkRegistration<HatMaterials> materialsLink{materials};
  // Built after the materials are registered, since the ground takes the materials known at that
  // moment.
  ASSERT_NO_FATAL_FAILURE(BuildLevelGround());
  SpecialFX fx;
  LinkRegistration<SpecialFX> fxLink{fx};
  Wet weather;
  LinkRegistration<VehicleWeather> weatherLink{weather};
  struct Case {
    std::int32_t kind;
    float wetness;
    float load;
    bool sprays;
  };
  // Spray needs wet ground and loaded wheels; the second and third cases each take one of them
  // away. The player's car sprays just as the computer's does.
  for (const Case& c : {Case{1, 0.5f, 3000.0f, true}, Case{1, 0.0f, 3000.0f, false}, Case{1, 0.5f, 0.0f, false},
                        Case{0, 0.5f, 3000.0f, true}}) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " wetness " << c.wetness << " load " << c.load);
    Use(7, c.kind);
    Vehicle& car = SlotAt(7).vehicle;
    car.position = {0.0f, 0.4f, 0.0f};
    // Slot 7 is reused by every case, so the counter must start at zero or an earlier spray would
    // be taken for a new one.
    car.effects.underBody = {};
    for (BodyWheelState& wheel : car.body.wheels) wheel.load = c.load;
    weather.wetness = c.wetness;
    car.UpdateWheelEffects(false);
    EXPECT_EQ(car.effects.underBody.sprayCounter != 0, c.sprays);
    if (c.sprays) {
      EXPECT_FLOAT_EQ(car.effects.underBody.sprayAmount, c.wetness);
    }
  }
}

TEST_F(CarFrameTest, RemoteCarsShowTheirPitExitPermission) {
  Use(2, 2);
  Slot& slot = SlotAt(2);
  // Goes on and off again, which a flag that merely latched would not pass.
  for (const bool allowed : {false, true, false}) {
    slot.pit.exitAllowed = allowed;
    slot.vehicle.FrameUpdate(slot.vehicle.lastUpdateTime);
    EXPECT_EQ(slot.vehicle.drawn.pitExitAllowed, allowed);
  }
}

// Keeps the two ways of removing apart, because one reminder is matched by its whole text and the
// other by a part of it.
class Console : public OnScreenService {
 public:
  void RemoveMessage(const char* text) override { equal.emplace_back(text); }
  void RemoveMessagesContaining(const char* text) override { containing.emplace_back(text); }
  std::vector<std::string> equal;
  std::vector<std::string> containing;
};

class HeadlightsKey : public VehicleInput {
 public:
  // Fires on every query for this control, so each frame update would switch the lights again; the
  // test runs just one. Comparing as a string matches the text, not the pointer.
  bool ControlFired(const char* control) override { return std::string(control) == "Headlights"; }
};

TEST_F(CarFrameTest, HeadlightsClearTheReminderLines) {
  Console console;
  LinkRegistration<OnScreenService> consoleLink{console};
  HeadlightsKey key;
  LinkRegistration<VehicleInput> keyLink{key};
  Use(0, 0);
  Vehicle& car = SlotAt(0).vehicle;
  const bool before = car.headlights;
  car.FrameUpdate(car.lastUpdateTime);
  EXPECT_NE(car.headlights, before);
  EXPECT_EQ(console.equal, (std::vector<std::string>{"Headlights Are Now Required"}));
  EXPECT_EQ(console.containing, (std::vector<std::string>{"Turn On Headlights:"}));
}

}  // namespace
