// The body model's set-up from a sample car's real files: gears, springs
// with their AI scaling and evening, tyre compounds, and the car it gives
// resting on the ground.
#include <gtest/gtest.h>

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
#include "vehicle/location/wheelcentres.h"
#include "vehicle/tyres/tirecompound.h"
#include "vehicle/tyres/tiremanager.h"

namespace {

class BodySetupTest : public DynManFixture {
 protected:
  void SetUp() override {
    DynManFixture::SetUp();
    savedVehicles_ = config.VehiclesDir;
    config.VehiclesDir = ContentFolder() + "GameData/Vehicles/";
    tyres.LoadAll();
    const std::string path = config.VehiclesDir + "Meridian/Arvane/A9GT.hdv";
    ASSERT_EQ(definition.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
    trace.Close();
    trace.SetLogFolder(log.folder());
    trace.ParseCommandLine("trace=1");
  }
  void TearDown() override {
    trace.Close();
    trace.level = 0;
    config.VehiclesDir = savedVehicles_;
    DynManFixture::TearDown();
  }
  Vehicle& Car() { return SlotAt(9).vehicle; }
  // The set-up from the wheel centres of the sample suspension model.
  void Setup(Vehicle& car) {
    std::array<Vector3, 4> centres{};
    ASSERT_TRUE(ReadWheelCentres(ContentFolder() + "physics/velora_ind4.pm", centres));
    for (std::size_t w = 0; w < 4; ++w) car.wheels[w].mount = centres[w];
    car.SetupBodyModel(setup, definition);
  }
  std::string TraceText() const { return ReadWholeFile(std::filesystem::path(log.folder()) / "trace.txt"); }

  TireManager tyres;
  LinkRegistration<TireManager> tyresLink{tyres};
  VehicleDefinition definition;
  VehicleSetup setup;
  TempFolder log;

 private:
  std::string savedVehicles_;
};

TEST_F(BodySetupTest, GearsComeFromTheSetupValues) {
  Vehicle& car = Car();
  Setup(car);
  ASSERT_TRUE(car.body.ready);
  const BodyParameters& p = car.body.params;
  ASSERT_EQ(p.forwardGears, 6);
  for (int i = 0; i <= 6; ++i)
    EXPECT_FLOAT_EQ(p.gearRatios[static_cast<std::size_t>(i)],
                    static_cast<float>(setup.GetSettingValue(VehicleSetup::kReverse + i)));
  EXPECT_LT(p.gearRatios[0], 0.0f) << "reverse turns the other way";
  EXPECT_EQ(p.gearRatios[7], 0.0f);
  EXPECT_FLOAT_EQ(car.mass, static_cast<float>(definition.Mass) + 0.74f * car.fuel);
  EXPECT_GT(car.body.tables.curveSpeed.entries[7], 0.0f);
}

TEST_F(BodySetupTest, SpringRateScalesSpringsAndQuasiStaticShare) {
  struct Case {
    double rate;
    bool quasiStatic;
  };
  definition.AISpringRate = 0.0;
  Setup(Car());
  const BodyParameters loose = Car().body.params;
  for (const Case& c : {Case{1.0, false}, Case{0.5, true}}) {
    definition.AISpringRate = c.rate;
    Setup(Car());
    const BodyParameters& p = Car().body.params;
    EXPECT_EQ(p.quasiStatic, c.quasiStatic);
    for (std::size_t w = 0; w < 4; ++w) {
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(p.wheels[w].loadTransfer[k], loose.wheels[w].loadTransfer[k] * static_cast<float>(1.0 - c.rate));
    }
    if (c.rate == 0.5) {
      definition.AISpringRate = 1.0;
      Vehicle& other = SlotAt(10).vehicle;
      Setup(other);
      EXPECT_FLOAT_EQ(p.wheels[2].springRate, 0.5f * other.body.params.wheels[2].springRate);
    }
  }
}

TEST_F(BodySetupTest, EvenSuspensionGivesEachAxleItsMeanSpring) {
  GarageValue& spring = setup.Corner(0, VehicleSetup::kSpring);
  ASSERT_GT(spring.Count, 1);
  spring.Setting = spring.Count - 1;
  setup.Corner(1, VehicleSetup::kSpring).Setting = 0;
  for (double even : {0.0, 1.0}) {
    definition.AIEvenSuspension = even;
    Setup(Car());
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
  Setup(car);
  const float known = car.wheels[0].unloadedRadius;
  car.SetWheelCompound(0, 99, false, false);
  EXPECT_NE(TraceText().find("Tire brand doesn't have compound index 99"), std::string::npos);
  const TireCompound empty;
  EXPECT_FLOAT_EQ(car.wheels[0].unloadedRadius, static_cast<float>(empty.wheels[0][TireWheelParams::kRadius]));
  EXPECT_FLOAT_EQ(car.wheels[1].unloadedRadius, known) << "the other wheels keep theirs";
}

TEST_F(BodySetupTest, EverySampleCarRestsWithItsWeightOnTheWheels) {
  PlaneGround ground;
  LinkRegistration<CarStateWorld> groundLink{ground};
  for (const char* file : {"Meridian/Arvane/A9GT.hdv", "Meridian/Tessaro/VentoPace.hdv", "Meridian/Korrel/K17GT.hdv"}) {
    SCOPED_TRACE(file);
    definition = VehicleDefinition{};
    const std::string path = config.VehiclesDir + file;
    ASSERT_EQ(definition.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
    Vehicle& car = Car();
    car.Reset();
    Setup(car);
    ASSERT_TRUE(car.body.ready);
    car.position = {0.0f, car.body.params.centreHeight + 0.02f, 0.0f};
    car.inputs = {0.0f, 0.0f, 1.0f};
    for (int tick = 0; tick < 400; ++tick) car.UpdateBodyModel();
    float load = 0.0f;
    for (const BodyWheelState& wheel : car.body.wheels) load += wheel.load;
    EXPECT_NEAR(load, car.mass * 9.81f, 0.02f * car.mass * 9.81f);
    EXPECT_LT(car.Speed(), 0.01f);
  }
}

TEST_F(BodySetupTest, UnsprungMassOfTheSampleModel) {
  float mass = 0.0f;
  float height = 0.0f;
  ASSERT_TRUE(Car().ComputeUnsprungMass(ContentFolder() + "physics/velora_ind4.pm", mass, height));
  EXPECT_GT(mass, 80.0f);  // four wheels of 20 kg and their carriers
  EXPECT_GT(height, 0.0f);
  EXPECT_FALSE(Car().ComputeUnsprungMass(log.folder() + "missing.pm", mass, height));
  EXPECT_EQ(mass, 0.0f);
}

}  // namespace

namespace {

TEST_F(BodySetupTest, FeelersSpanTheCollisionRadius) {
  Vehicle& car = Car();
  definition.feelers[0] = {0.0f, 0.0f, 0.0f};
  definition.FeelersAtCGHeight = true;
  Setup(car);
  float farthest = 0.0f;
  for (std::size_t i = 0; i < car.bodyPoints.size(); ++i) {
    if (i < 8) {
      EXPECT_EQ(car.bodyPoints[i].y, 0.0f) << i;
    }
    farthest = std::max(farthest, car.bodyPoints[i].Length());
  }
  EXPECT_FLOAT_EQ(car.collisionRadius, farthest + 0.1f);
  EXPECT_GT(car.bodyPoints[0].x, 0.0f) << "a front-left default on the left";
  EXPECT_LT(car.bodyPoints[0].z, car.wheels[0].mount.z) << "and ahead of the front wheels";
  EXPECT_GE(car.ContactRadius(), car.collisionRadius);
}

}  // namespace
