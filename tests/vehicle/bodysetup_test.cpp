// The body model's set-up from a sample car's real files: gears, springs
// with their AI scaling and evening, tyre compounds, and the car it gives
// resting on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/config.h"
#include "bodysample.h"
#include "contentfolder.h"
#include "dynmanfixture.h"
#include "foundation/base/trace.h"
#include "tempfolder.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/location/wheelcentres.h"
#include "vehicle/tyres/tirebrand.h"
#include "vehicle/tyres/tirecompound.h"
#include "vehicle/tyres/tiremanager.h"

namespace {

// Relative to the vehicles folder, which SetUp points at the sample content.
constexpr const char* kSampleCars[] = {"Meridian/Arvane/A9GT.hdv", "Meridian/Tessaro/VentoPace.hdv",
                                       "Meridian/Korrel/K17GT.hdv"};

// The wheels carry the car's weight and it stands still.
void ExpectRestingOnItsWheels(const Vehicle& car) {
  // Two conditions are needed: a bouncing car may carry its exact weight for an instant, and a car
  // in the air may be still at the top of its path. The load may differ from the weight by 2
  // percent.
  float load = 0.0f;
  for (const BodyWheelState& wheel : car.body.wheels) load += wheel.load;
  EXPECT_NEAR(load, car.mass * 9.81f, 0.02f * car.mass * 9.81f);
  EXPECT_LT(car.Speed(), 0.01f);
}

// Loads the tyre brands and one sample car's definition and set-up before each test. Tests then
// change single values of these and call SetUpBody again, which works the body model's parameters
// out anew for the car in slot 9.
class BodySetupTest : public DynManFixture {
 protected:
  void SetUp() override {
    DynManFixture::SetUp();
    // The configuration is shared by the whole test program, so the old folder is kept here and
    // put back in TearDown.
    savedVehicles_ = config.VehiclesDir;
    config.VehiclesDir = ContentFolder() + "GameData/Vehicles/";
    tyres.LoadAll();
    const std::string path = config.VehiclesDir + "Meridian/Arvane/A9GT.hdv";
    ASSERT_EQ(definition.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
    // The trace is closed and opened again in this test's own folder, so TraceText finds only what
    // was traced from here on.
    trace.Close();
    trace.SetLogFolder(log.folder());
    trace.ParseCommandLine("trace=1");
  }
  void TearDown() override {
    trace.Close();
    // Some tests raise the level, and it would otherwise stay raised for the next test.
    trace.level = 0;
    config.VehiclesDir = savedVehicles_;
    DynManFixture::TearDown();
  }
  Vehicle& Car() { return SlotAt(9).vehicle; }
  // The set-up from the wheel centres of the sample suspension model.
  void SetUpBody(Vehicle& car) {
    std::array<Vector3, 4> centres{};
    ASSERT_TRUE(ReadWheelCentres(ContentFolder() + "physics/velora_ind4.pm", centres));
    // The mounts must be in place before the set-up runs, which works out load shares and body
    // points from them.
    for (std::size_t w = 0; w < 4; ++w) car.wheels[w].mount = centres[w];
    car.SetupBodyModel(setup, definition);
  }
  std::string TraceText() const { return ReadWholeFile(std::filesystem::path(log.folder()) / "trace.txt"); }

  TireManager tyres;
  // Declared after the manager it refers to, so it is destroyed before it.
  LinkRegistration<TireManager> tyresLink{tyres};
  VehicleDefinition definition;
  VehicleSetup setup;
  TempFolder log;

 private:
  std::string savedVehicles_;
};

TEST_F(BodySetupTest, GearsComeFromTheSetupValues) {
  Vehicle& car = Car();
  SetUpBody(car);
  ASSERT_TRUE(car.body.ready);
  const BodyParameters& p = car.body.params;
  ASSERT_EQ(p.forwardGears, 6);
  // Index 0 is reverse and 1 to 6 are the forward gears, in the order of the set-up's own values
  // from kReverse on. The entry after the last gear stays zero.
  for (int i = 0; i <= 6; ++i)
    EXPECT_FLOAT_EQ(p.gearRatios[static_cast<std::size_t>(i)],
                    static_cast<float>(setup.GetSettingValue(VehicleSetup::kReverse + i)));
  EXPECT_LT(p.gearRatios[0], 0.0f) << "reverse turns the other way";
  EXPECT_EQ(p.gearRatios[7], 0.0f);
  // Fuel weighs 0.74 per unit: 50 units add 37 to the definition's mass.
  EXPECT_FLOAT_EQ(car.mass, static_cast<float>(definition.Mass) + 0.74f * car.fuel);
  EXPECT_GT(car.body.tables.curveSpeed.entries[7], 0.0f);
}

// What the set-up tells the car's graphics: the rev limit in rpm for the
// tachometer, and where their origin lies from the centre of mass (level
// with it: the body's origin keeps the wheels' frame's height).
TEST_F(BodySetupTest, TheGraphicsLearnTheRevLimitAndTheirOffset) {
  struct Told : VehiclePresentation {
    void SetGraphicalOffset(Slot& /*slot*/, const Vector3& offset) override { graphicalOffset = offset; }
    void SetTachometerMax(Slot& /*slot*/, float rpm) override { tachometerMax = rpm; }
    // 99 is no plausible offset, so a height of exactly zero later shows that the set-up did
    // report one.
    Vector3 graphicalOffset{99.0f, 99.0f, 99.0f};
    float tachometerMax = 0.0f;
  } told;
  LinkRegistration<VehiclePresentation> toldLink{told};
  Vehicle& car = Car();
  SetUpBody(car);
  // The model keeps engine speed in rad/s; times 60 / 2 pi, 800 rad/s is about 7639 rpm.
  EXPECT_NEAR(told.tachometerMax, car.body.params.revLimit * 60.0f / (2.0f * 3.14159265f), 0.01f);
  EXPECT_GT(told.tachometerMax, 1000.0f);
  EXPECT_EQ(told.graphicalOffset.y, 0.0f);
  EXPECT_LT(std::fabs(told.graphicalOffset.z), 1.0f) << "the centre of mass lies between the axles";
}

TEST_F(BodySetupTest, SpringRateScalesSpringsAndQuasiStaticShare) {
  struct Case {
    double rate;
    bool quasiStatic;
  };
  // A rate of 0 leaves the whole load transfer to the quasi-static share, which makes it the
  // reference: a rate of 0.5 must leave half of each of these factors and a rate of 1 none.
  definition.AISpringRate = 0.0;
  SetUpBody(Car());
  // A copy and not a reference, since the next set-up overwrites the same car's parameters.
  const BodyParameters loose = Car().body.params;
  for (const Case& c : {Case{1.0, false}, Case{0.5, true}}) {
    definition.AISpringRate = c.rate;
    SetUpBody(Car());
    const BodyParameters& p = Car().body.params;
    EXPECT_EQ(p.quasiStatic, c.quasiStatic);
    for (std::size_t w = 0; w < 4; ++w) {
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(p.wheels[w].loadTransfer[k], loose.wheels[w].loadTransfer[k] * static_cast<float>(1.0 - c.rate));
    }
    if (c.rate == 0.5) {
      definition.AISpringRate = 1.0;
      // A second car takes the full rate, because p still refers to the parameters of the first
      // and must keep those of the half rate.
      Vehicle& other = SlotAt(10).vehicle;
      SetUpBody(other);
      EXPECT_FLOAT_EQ(p.wheels[2].springRate, 0.5f * other.body.params.wheels[2].springRate);
    }
  }
}

// The share of the load the springs leave to the quasi-static transfer must
// hold the body against the torque that called for it: a pitching torque
// moves load between the axles only, a rolling torque between the sides only.
// Paired the other way round, braking loads one diagonal and the car rocks
// onto two wheels.
TEST_F(BodySetupTest, QuasiStaticTransferBalancesPitchAndRollApart) {
  struct Case {
    const char* name;
    Vector3 torque;
  };
  definition.AISpringRate = 0.4;
  SetUpBody(Car());
  const Vehicle& car = Car();
  // What a spring rate of 0.4 leaves to the quasi-static transfer.
  const float share = 0.6f;
  for (const Case& c : {Case{"pitch", {900.0f, 0.0f, 0.0f}}, Case{"roll", {0.0f, 0.0f, 700.0f}}}) {
    SCOPED_TRACE(c.name);
    Vector3 moment{};
    for (std::size_t w = 0; w < 4; ++w) {
      const std::array<float, 3>& k = car.body.params.wheels[w].loadTransfer;
      // For each wheel, factor 1 answers a pitching torque and factor 2 a rolling one, each giving
      // load per unit of torque.
      const float load = k[1] * c.torque.x + k[2] * c.torque.z;
      const Vector3& at = car.wheels[w].mount;
      // The moment of an upward force at the wheel's mount: the cross product of (x, y, z) and (0,
      // load, 0) is (-z * load, 0, x * load).
      moment += Vector3{-at.z * load, 0.0f, at.x * load};
    }
    // The pitch case must give -0.6 * 900 = -540 about x and nothing about z; the roll case -0.6 *
    // 700 = -420 about z and nothing about x. Checking both axes each time is what finds factors
    // paired the wrong way round.
    EXPECT_NEAR(moment.x, -share * c.torque.x, 1.0f);
    EXPECT_NEAR(moment.z, -share * c.torque.z, 1.0f);
  }
}

TEST_F(BodySetupTest, EvenSuspensionGivesEachAxleItsMeanSpring) {
  GarageValue& spring = setup.Corner(0, VehicleSetup::kSpring);
  // With a single setting the two front corners could not be made to differ, and the comparison
  // below would mean nothing.
  ASSERT_GT(spring.Count, 1);
  // The front left gets its last spring setting and the front right its first. With evening off
  // the left must stay the stiffer; with it fully on both must have one rate.
  spring.Setting = spring.Count - 1;
  setup.Corner(1, VehicleSetup::kSpring).Setting = 0;
  for (double even : {0.0, 1.0}) {
    definition.AIEvenSuspension = even;
    SetUpBody(Car());
    const BodyParameters& p = Car().body.params;
    if (even == 1.0) {
      EXPECT_FLOAT_EQ(p.wheels[0].springRate, p.wheels[1].springRate);
    } else {
      EXPECT_GT(p.wheels[0].springRate, p.wheels[1].springRate);
    }
  }
}

TEST_F(BodySetupTest, UnknownCompoundLeavesTheEmptyCompound) {
  Vehicle& car = Car();
  SetUpBody(car);
  const float known = car.wheels[0].unloadedRadius;
  // An unknown index is traced and the wheel falls back to a default-built compound. Only wheel 0
  // is asked for, so wheel 1 must keep its radius.
  car.SetWheelCompound(0, 99, false, false);
  EXPECT_NE(TraceText().find("Tire brand doesn't have compound index 99"), std::string::npos);
  const TireCompound empty;
  EXPECT_FLOAT_EQ(car.wheels[0].unloadedRadius, static_cast<float>(empty.wheels[0][TireWheelParams::kRadius]));
  EXPECT_FLOAT_EQ(car.wheels[1].unloadedRadius, known) << "the other wheels keep theirs";
}

TEST_F(BodySetupTest, EverySampleCarRestsWithItsWeightOnTheWheels) {
  PlaneGround ground;
  LinkRegistration<CarStateWorld> groundLink{ground};
  for (const char* file : kSampleCars) {
    SCOPED_TRACE(file);
    // Started afresh, so that a key one car leaves out does not keep the value of the car before.
    definition = VehicleDefinition{};
    const std::string path = config.VehiclesDir + file;
    ASSERT_EQ(definition.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
    Vehicle& car = Car();
    car.Reset();
    SetUpBody(car);
    ASSERT_TRUE(car.body.ready);
    // Let down from 2 cm above its resting height with the brake full on; 400 ticks give it 10 s
    // to settle.
    car.position = {0.0f, car.body.params.centreHeight + 0.02f, 0.0f};
    car.inputs = {0.0f, 0.0f, 1.0f};
    for (int tick = 0; tick < 400; ++tick) car.UpdateBodyModel();
    ExpectRestingOnItsWheels(car);
  }
}

TEST_F(BodySetupTest, SampleCarsLoadedAsComputerCarsRestOnTheGround) {
  VehicleParts fileParts;  // the real readers, in place of the fixture's recorder
  LinkRegistration<VehicleParts> fileLink{fileParts};
  PlaneGround ground;
  LinkRegistration<CarStateWorld> groundLink{ground};
  Use(9, 1);
  Slot& slot = SlotAt(9);
  // The wheel-load lines read at the end need this higher trace level.
  trace.level = 2;
  for (const char* file : kSampleCars) {
    SCOPED_TRACE(file);
    slot.preparedDefinition = config.VehiclesDir + file;
    // The whole loading path runs here, from the file named in the slot, instead of the fixture's
    // SetUpBody. It is the control kind given by Use that makes the car fill its body model.
    ASSERT_EQ(slot.vehicle.InitFromDefinition(0), 0);
    Vehicle& car = slot.vehicle;
    ASSERT_TRUE(car.body.ready);
    EXPECT_GT(car.body.tables.curveSpeed.entries[7], 0.0f);
    // Wheels are ordered front left, front right, rear left, rear right; left is positive x and
    // forward is negative z.
    EXPECT_GT(car.wheels[0].mount.x, car.wheels[1].mount.x) << "the definition's track places the wheels";
    EXPECT_LT(car.wheels[0].mount.z, car.wheels[2].mount.z);
    car.PlaceAt({0.0f, 0.0f, 0.0f}, {}, false);
    car.position.y = car.body.params.centreHeight + 0.02f;
    car.inputs = {0.0f, 0.0f, 1.0f};
    // The update takes a session time and not a step, so the times start at 1/40 s again for each
    // car and end at 10 s.
    for (int tick = 1; tick <= 400; ++tick) car.Update(tick / 40.0);
    ExpectRestingOnItsWheels(car);
  }
  // Closed before reading, so that the file holds all that was traced.
  trace.Close();
  const std::string text = TraceText();
  EXPECT_EQ(text.find("no wheel bodies"), std::string::npos) << "each sample car's model file has its wheels";
  // At 10 s each car traced what its wheels carry.
  std::istringstream lines(text);
  int traced = 0;
  for (std::string line; std::getline(lines, line);) {
    float load = 0.0f;
    float weight = 0.0f;
    const std::size_t at = line.find("Vehicle 9: wheel loads");
    if (at == std::string::npos) continue;
    // A result of 2 means that both numbers were read; a line with the right start but another
    // form fails here instead of comparing zeros.
    ASSERT_EQ(std::sscanf(line.c_str() + at, "Vehicle 9: wheel loads %f N of weight %f N", &load, &weight), 2) << line;
    EXPECT_NEAR(load, weight, 0.02f * weight) << line;
    // One line for each of the three sample cars, so a repeated or absent report shows in the
    // count.
    ++traced;
  }
  EXPECT_EQ(traced, 3) << text;
}

// A car put on a spot whose height is off (a grid place half a metre below
// or above the road) settles its wheels onto the ground it finds there and
// stands still, instead of springing out of the road or dropping onto it.
TEST_F(BodySetupTest, APlacedCarSettlesOntoTheGroundUnderIt) {
  VehicleParts fileParts;
  LinkRegistration<VehicleParts> fileLink{fileParts};
  PlaneGround ground(0.02f);
  LinkRegistration<CarStateWorld> groundLink{ground};
  Use(9, 1);
  Slot& slot = SlotAt(9);
  slot.preparedDefinition = config.VehiclesDir + kSampleCars[0];
  ASSERT_EQ(slot.vehicle.InitFromDefinition(0), 0);
  Vehicle& car = slot.vehicle;
  const float weight = car.mass * 9.81f;
  // Half a metre under the height, on it, and half a metre over it. The peak over the 5 s, and not
  // just the end, is what shows a car thrown up by deeply pressed springs.
  for (const float off : {-0.5f, 0.0f, 0.5f}) {
    SCOPED_TRACE(off);
    car.PlaceAt({0.0f, off, 10.0f}, {}, true);
    car.inputs = {0.0f, 0.0f, 1.0f};
    float heaviest = 0.0f;
    for (int tick = 1; tick <= 200; ++tick) {
      car.Update(tick / 40.0);
      float load = 0.0f;
      for (const BodyWheelState& wheel : car.body.wheels) load += wheel.load;
      heaviest = std::max(heaviest, load);
    }
    EXPECT_LT(heaviest, 2.0f * weight) << "the car sprang off the ground";
    ExpectRestingOnItsWheels(car);
  }
}

TEST_F(BodySetupTest, UnsprungMassOfTheSampleModel) {
  float mass = 0.0f;
  float height = 0.0f;
  ASSERT_TRUE(Car().ComputeUnsprungMass(ContentFolder() + "physics/velora_ind4.pm", mass, height));
  EXPECT_GT(mass, 80.0f);  // four wheels of 20 kg and their carriers
  EXPECT_GT(height, 0.0f);
  for (const char* file : kSampleCars) {
    const std::string model = std::filesystem::path(config.VehiclesDir + file).replace_extension(".pm").string();
    ASSERT_TRUE(Car().ComputeUnsprungMass(model, mass, height)) << file;
    // Four times 20 for the wheel and 15 for the upright make 140.
    EXPECT_FLOAT_EQ(mass, 4 * (20.0f + 15.0f)) << file << ": four wheels and their uprights";
  }
  // A file that cannot be read must also clear the mass, which still holds 140 from the last car.
  EXPECT_FALSE(Car().ComputeUnsprungMass(log.folder() + "missing.pm", mass, height));
  EXPECT_EQ(mass, 0.0f);
}

}  // namespace

namespace {

TEST_F(BodySetupTest, FeelersSpanTheCollisionRadius) {
  Vehicle& car = Car();
  // A feeler at the origin counts as not given, and the set-up puts a default corner in its place.
  definition.feelers[0] = {0.0f, 0.0f, 0.0f};
  definition.FeelersAtCGHeight = true;
  SetUpBody(car);
  float farthest = 0.0f;
  for (std::size_t i = 0; i < car.bodyPoints.size(); ++i) {
    // Only the first eight points are moved to the height of the centre of mass, which is 0
    // because the points are measured from it. The others keep their own heights but still count
    // for the radius.
    if (i < 8) {
      EXPECT_EQ(car.bodyPoints[i].y, 0.0f) << i;
    }
    farthest = std::max(farthest, car.bodyPoints[i].Length());
  }
  // The radius reaches 0.1 past the farthest point: a point 2.5 away gives 2.6.
  EXPECT_FLOAT_EQ(car.collisionRadius, farthest + 0.1f);
  EXPECT_GT(car.bodyPoints[0].x, 0.0f) << "a front-left default on the left";
  EXPECT_LT(car.bodyPoints[0].z, car.wheels[0].mount.z) << "and ahead of the front wheels";
  EXPECT_GE(car.ContactRadius(), car.collisionRadius);
}

TEST_F(BodySetupTest, FeelerFlagsShapeTheDefaultCorners) {
  Vehicle& car = Car();
  definition.feelers = {};
  definition.FeelerFlags = 0;
  definition.FeelersAtCGHeight = false;
  SetUpBody(car);
  // A copy of the corners without flags. Each set-up in the loop writes the car's points anew, so
  // they could not be compared otherwise.
  const std::array<Vector3, 13> plain = car.bodyPoints;
  const Vector3 wheel = car.wheels[0].mount;
  struct Case {
    std::int32_t flags;
    Vector3 corner;  // the front-left corner's expected place
  };
  const Vector3 c = plain[0];
  // Flag 1 draws the corner 38 percent of the way towards the wheel: from x = 1.0 with the wheel
  // at 0.8 it goes to 0.924. Flag 2 lowers it by 0.015, and flag 4 moves it 0.06 outwards on both
  // axes.
  const Case cases[] = {
      {1, {c.x + 0.38f * (wheel.x - c.x), c.y, c.z + 0.38f * (wheel.z - c.z)}},
      {2, {c.x, c.y - 0.015f, c.z}},
      {4, {c.x + 0.06f, c.y, c.z - 0.06f}},  // left and forward: outwards
  };
  for (const Case& k : cases) {
    definition.FeelerFlags = k.flags;
    SetUpBody(car);
    EXPECT_NEAR((car.bodyPoints[0] - k.corner).Length(), 0.0f, 1e-5f) << k.flags;
  }
  // Flag 4 is still in force from the last case. It moves this side point by 0.2, more than the
  // corners' 0.06.
  EXPECT_NEAR(car.bodyPoints[6].x, plain[6].x - 0.2f, 1e-5f) << "the right side moves further right";
  ASSERT_TRUE(definition.RearWingPresent);
  EXPECT_GE(plain[10].z, plain[11].z - 1e-6f);
  // The body points are measured from the centre of mass, so its height is taken off the wing's
  // before the two are compared.
  EXPECT_GE(plain[10].y, static_cast<float>(definition.RWCenter[1]) - car.body.params.centreHeight - 1e-5f)
      << "the top rear corners sit on the wing";
}

}  // namespace

namespace {

TEST_F(BodySetupTest, BumpStopsTouchAtTravelLessPacker) {
  struct Case {
    double travel;
    double packer;
  };
  for (std::size_t w = 0; w < 4; ++w) {
    definition.wheels[w].stops.BumpStopSpring = 80000.0;
    definition.wheels[w].stops.BumpStopRisingSpring = 4.0e6;
  }
  const auto threshold = [this](const Case& c) {
    for (int w = 0; w < 4; ++w) {
      definition.wheels[static_cast<std::size_t>(w)].stops.BumpTravel = c.travel;
      GarageValue& packer = setup.Corner(w, VehicleSetup::kPacker);
      // Setting 0 stands for the range's minimum, so writing the minimum gives the packer any
      // wished length.
      packer.Min = c.packer;
      packer.Setting = 0;
    }
    SetUpBody(Car());
    return Car().body.params.frontBumpThreshold;
  };
  // A packer as long as the travel puts the stop at the resting underbody.
  const float touching = threshold({0.03, 0.03});
  EXPECT_LT(touching, Car().body.params.frontUnderbodyHeight);
  for (const Case& c : {Case{0.03, 0.0}, Case{0.03, 0.01}, Case{0.03, 0.05}}) {
    EXPECT_NEAR(threshold(c), touching - std::max(c.travel - c.packer, 0.0), 1e-6) << c.packer;
    // A quarter of the definition's spring of 80000; the rising part below is likewise a quarter
    // of 4.0e6.
    EXPECT_FLOAT_EQ(Car().body.params.frontBumpLinear, 20000.0f);
    EXPECT_FLOAT_EQ(Car().body.params.rearBumpProgressive, 1.0e6f);
  }
  // Without travel the threshold is put far out of reach, where the formula above would have given
  // a stop that always touches.
  EXPECT_LT(threshold({0.0, 0.0}), -0.5f) << "no travel, no stop";
}

TEST_F(BodySetupTest, PressedDownTheStopsCarryMore) {
  PlaneGround ground;
  LinkRegistration<CarStateWorld> groundLink{ground};
  std::array<float, 2> loads{};
  // The same car is pressed down twice, first without stop springs and then with them, so the
  // difference in load comes from the stops alone.
  for (double spring : {0.0, 200000.0}) {
    for (std::size_t w = 0; w < 4; ++w) {
      definition.wheels[w].stops.BumpTravel = 0.01;
      definition.wheels[w].stops.BumpStopSpring = spring;
    }
    Vehicle& car = Car();
    car.Reset();
    SetUpBody(car);
    // 3 cm below the resting height is well past the travel of 1 cm. Only two ticks follow, so the
    // loads are read before the car can rise off the stops.
    car.position = {0.0f, car.body.params.centreHeight - 0.03f, 0.0f};
    for (int tick = 0; tick < 2; ++tick) car.UpdateBodyModel();
    for (const BodyWheelState& wheel : car.body.wheels) loads[spring > 0.0 ? 1 : 0] += wheel.load;
  }
  EXPECT_GT(loads[1], loads[0] + 1000.0f);
}

TEST_F(BodySetupTest, DamagePositionsAreTakenAboutTheCentreOfMass) {
  const VehicleDefinition::FloatTriple wing{0.2f, 0.6f, -2.1f};
  // Feeler and front wing are given the same place, so after the set-up both must have been
  // shifted by the same centre of mass, whatever it is.
  definition.feelers[12] = wing;  // the feelers share the centre of mass
  definition.damage.FrontWingPos = wing;
  definition.damage.PartPos[3] = {-0.4f, 0.3f, 1.5f};
  definition.damage.PartDetach[3] = 7000.0f;
  definition.damage.PartPos[5] = {};
  SetUpBody(Car());
  const DamageDefinition& damage = Car().damage;
  const Vector3& feeler = Car().bodyPoints[12];
  EXPECT_FLOAT_EQ(damage.FrontWingPos[0], feeler.x);
  EXPECT_FLOAT_EQ(damage.FrontWingPos[1], feeler.y);
  EXPECT_FLOAT_EQ(damage.FrontWingPos[2], feeler.z);
  // The shift cancels in a difference of two places: 1.5 - (-2.1) = 3.6, just as in the
  // definition.
  EXPECT_FLOAT_EQ(damage.PartPos[3][2] - damage.FrontWingPos[2], 1.5f + 2.1f);
  EXPECT_EQ(damage.PartDetach[3], 7000.0f) << "the rest is copied as it is";
  EXPECT_EQ(damage.PartPos[5], (DamageDefinition::Position{})) << "an unknown place stays at the centre";
}

}  // namespace

namespace {

// The profile's tyre-wear multiplier, set by the test.
class WearProfile : public VehicleProfile {
 public:
  float TyreWearMultiplier() override { return multiplier; }
  float multiplier = 1.0f;
};

TEST_F(BodySetupTest, CompoundGivesWearAndTemperatureGrip) {
  WearProfile profile;
  // Set and registered before the set-up, so that the wear rate is worked out with it.
  profile.multiplier = 3.0f;
  LinkRegistration<VehicleProfile> profileLink{profile};
  Vehicle& car = Car();
  SetUpBody(car);
  ASSERT_NE(car.tyreBrand, nullptr);
  const TireCompound* compound = car.tyreBrand->GetCompound(0);
  ASSERT_NE(compound, nullptr);
  car.SetWheelCompound(0, 0, false, false);
  const TireWheelParams& p = compound->wheels[0];
  const BodyWheelParameters& wp = car.body.params.wheels[0];
  const WearCurve& curve = wp.wearCurve;
  EXPECT_EQ(curve.grip[0], 1.0f) << "a new tread";
  // The curve holds a new tread at index 0 and the compound's table from index 1 on, so index 16
  // is the table's entry 15. The last value is repeated at 17, which lets a fully worn tread be
  // interpolated with a next entry.
  EXPECT_FLOAT_EQ(curve.grip[16], static_cast<float>(p[TireWheelParams::kWearGrip + 15]));
  EXPECT_EQ(curve.grip[17], curve.grip[16]);
  struct Case {
    float tread;
    float grip;
  };
  // The place on the curve is (1 - tread) * 16: half a tread falls on entry 8, and 1 - 0.5 / 16
  // falls midway between entries 0 and 1. Treads above 1 count as new; those below 0, and NaN, as
  // fully worn.
  for (const Case& c : {Case{1.0f, 1.0f}, Case{0.5f, curve.grip[8]}, Case{0.0f, curve.grip[16]},
                        Case{-2.0f, curve.grip[16]}, Case{std::nanf(""), curve.grip[16]}, Case{7.0f, 1.0f},
                        Case{1.0f - 0.5f / 16.0f, 0.5f * (1.0f + curve.grip[1])}})
    EXPECT_FLOAT_EQ(curve.At(c.tread), c.grip) << c.tread;
  EXPECT_EQ(car.body.wheels[0].wear, 1.0f);
  EXPECT_EQ(car.body.wheels[0].wearGrip, 1.0f);
  // The profile's multiplier of 3 times the compound's own rate for computer-driven cars.
  EXPECT_FLOAT_EQ(wp.wearRate, 3.0f * static_cast<float>(p[TireWheelParams::kAIWear]));
  EXPECT_GT(wp.wetGrip, 0.0f);
  EXPECT_LT(wp.wetGrip, wp.dryGrip) << "the sample's wet grip is lower";
  EXPECT_FLOAT_EQ(wp.warmUpRate, static_cast<float>(p[TireWheelParams::kWarmUpRate]));
  EXPECT_EQ(car.body.wheels[0].warmUp, 0.0f);
  const double optimum = p[TireWheelParams::kTemperatures];
  // The distance from the optimum, scaled by the compound's factor and divided by the optimum in
  // kelvin. With an optimum of 90, a cold 20 and a factor of 2, z is 140 / 363.16 = 0.3855 and the
  // cold grip 1 - 0.5 * 0.1486 = 0.926.
  const double z = (optimum - p[TireWheelParams::kTemperatures + 1]) * p[TireWheelParams::kGripTempPress] / (optimum + 273.16);
  ASSERT_NE(z, 0.0) << "the sample's cold tyre grips less";
  EXPECT_FLOAT_EQ(wp.coldGrip, static_cast<float>(1.0 - 0.5 * z * z));
  ASSERT_LE(p[TireWheelParams::kRim], 0.0) << "the sample gives no rim";
  // With no rim given, half the tyre's radius is used.
  EXPECT_FLOAT_EQ(car.wheels[0].rimRadius, 0.5f * static_cast<float>(p[TireWheelParams::kRadius]));
}

}  // namespace
