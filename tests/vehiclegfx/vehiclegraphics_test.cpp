// A slot's car graphics over real scene and mesh files on the null device:
// the parts found under the car's root, wheels centred on their tyres, the
// glow meshes' order, the auxiliary tyres, the collision body, the car's
// materials lit, the placeholder cars and the network pool, and the release.
#include "vehiclegfx/vehiclegraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "carscenefixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/materials/materiallibrary.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "vehicle/definition/collisionbodychecksum.h"
#include "vehiclegfx/instancegeometry.h"

namespace {

class VehicleGraphicsTest : public CarSceneTest {
 protected:
  // Slot 7's car: a body with a larger collision body, four tyres (the left
  // front one modelled 0.1 m off its place), spindles carrying glow meshes,
  // only the second wiper, a driver but no body, a debris part and nine
  // auxiliary tyres.
  void WriteCar() {
    WriteMesh("body.kvm", {{{0.0f, 0.5f, 0.0f}, {0.8f, 0.4f, 2.0f}}}, "WCCARBODY");
    WriteMesh("collision.kvm", {{{0.0f, 0.5f, 0.0f}, {1.0f, 0.6f, 2.5f}}}, "COLLIDE");
    WriteMesh("tyre.kvm", {{{}, {0.15f, 0.3f, 0.3f}}}, "RUBBER");
    WriteMesh("offtyre.kvm", {{{0.1f, 0.0f, 0.0f}, {0.15f, 0.3f, 0.3f}}}, "RUBBER");
    WriteMesh("glow.kvm", {{{}, {0.05f, 0.2f, 0.2f}}}, "DISCGLOW");
    WriteMesh("small.kvm", {{{}, {0.1f, 0.1f, 0.1f}}}, "TRIM");
    std::string wheels;
    const char* names[4] = {"LF", "RF", "LR", "RR"};
    const Vector3 places[4] = {{0.8f, 0.3f, -1.4f}, {-0.8f, 0.3f, -1.4f}, {0.8f, 0.3f, 1.4f}, {-0.8f, 0.3f, 1.4f}};
    for (int w = 0; w < 4; ++w) {
      const std::string tyreMesh = w == 0 ? "offtyre.kvm" : "tyre.kvm";
      // The left front spindle has glow, trim, glow, glow; the tyre one more.
      const std::string spindle = w == 0 ? "MESHFILE=glow.kvm\nMESHFILE=small.kvm\nMESHFILE=glow.kvm\nMESHFILE=glow.kvm\n"
                                         : "MESHFILE=small.kvm\n";
      wheels += Block(std::string(names[w]) + "TIRE", places[w], "MESHFILE=" + tyreMesh + "\nMESHFILE=glow.kvm\n");
      wheels += Block(std::string(names[w]) + "SPINDLE", places[w], spindle);
    }
    std::string auxiliary;
    for (int n = 0; n < 9; ++n)
      auxiliary += Block("AUXLRTIRE" + std::to_string(n), {0.8f, 0.3f, 1.0f + 0.1f * n}, "MESHFILE=small.kvm\n");
    WriteWholeFile(folder_ / "car.scn",
                   Block("SLOT007", {},
                         "MESHFILE=body.kvm\nMESHFILE=collision.kvm COLLTARGET=TRUE\n" + wheels +
                             Block("WIPERFIGHT", {}, "MESHFILE=small.kvm\n") +
                             Block("DRIVER", {0.0f, 0.8f, 0.0f}, "MESHFILE=small.kvm\n") +
                             Block("DEBRIS3", {0.0f, 0.9f, 1.9f}, "MESHFILE=small.kvm\n") + auxiliary));
  }
  // The placeholder scene the network's cars fall back on.
  void WritePlaceholderScene() {
    WriteMesh("netcar.kvm", {{{0.0f, 0.5f, 0.0f}, {0.9f, 0.5f, 2.2f}}}, "NETPAINT");
    WriteWholeFile(folder_ / "MultiplayerVehicle.SCN", "INSTANCE=TEMPNETVEH\n{\nMESHFILE=netcar.kvm\n}\n");
  }
  bool InScene(const Instance* instance) {
    const auto& list = TrackScene()->moveableInstances;
    return std::find(list.begin(), list.end(), instance) != list.end();
  }
};

TEST_F(VehicleGraphicsTest, FindsTheCarsPartsCentresItsWheelsAndReleasesIt) {
  ASSERT_EQ(vidMan_.Init(), 0);
  WriteCar();
  // The car's cockpit information shifts the left front wheel's turning
  // centre and gives the wipers and the eye point.
  WriteWholeFile(folder_ / "cockpit.ini",
                 "WheelOffsets=(0.05, 0, 0, 0)\nWiperRates=(1, 2, 3, 4, 5, 6)\n"
                 "WiperAngles=(10, 20, 30, 40, 50, 60)\nEyepoint=(0.2, 0.8, 0.4)\n");
  auto entry = std::make_unique<VehicleEntry>();
  entry->fileName = "GameData\\Vehicles\\Test\\Car.veh";
  entry->cockpitFile = folder_ / "cockpit.ini";
  vehicleList.entries.push_back(std::move(entry));
  slot_.entry.vehicleIndex = vehicleList.Count() - 1;
  VehicleGraphics car(slot_, vidMan_);
  car.Load("car.scn");
  vehicleList.entries.pop_back();
  slot_.entry.vehicleIndex = -1;
  ASSERT_NE(car.Root(), nullptr);
  EXPECT_STREQ(car.Root()->name, "SLOT007");
  EXPECT_EQ(car.Root()->userWord1, 7);

  // The body's box, not the larger collision body's.
  EXPECT_NEAR(car.rootMax.x, 0.8f, 1e-5f);
  EXPECT_NEAR(car.rootMin.z, -2.0f, 1e-5f);

  // The off-centre tyre now turns about its own centre, shifted by the
  // cockpit information's offset.
  const WheelGraphics& leftFront = car.wheels[0];
  EXPECT_NEAR(leftFront.tyre.position.x, 0.95f, 1e-5f);
  EXPECT_NEAR(leftFront.rest.x, 0.95f, 1e-5f);
  EXPECT_NEAR(leftFront.spindle.position.x, 0.95f, 1e-5f);
  Vector3 low, high;
  InstanceBoundingBox(*leftFront.tyre.instance, low, high);
  EXPECT_NEAR(low.x + high.x, -0.1f, 1e-5f);
  EXPECT_NEAR(leftFront.widthFactor, 0.3f * WheelGraphics::kWidthScale, 1e-5f);
  EXPECT_NEAR(car.wheels[1].tyre.position.x, -0.8f, 1e-5f);

  // Glow meshes: the spindle's from its last mesh back, before the tyre's.
  const auto& spindleMeshes = leftFront.spindle.instance->meshes;
  EXPECT_EQ(leftFront.glowMeshes[0], spindleMeshes[3].get());
  EXPECT_EQ(leftFront.glowMeshes[1], spindleMeshes[2].get());
  EXPECT_EQ(car.wheels[1].glowMeshes[0], car.wheels[1].tyre.instance->meshes[1].get());
  EXPECT_EQ(car.wheels[1].glowMeshes[1], nullptr);

  EXPECT_EQ(car.wipers[0].instance, nullptr);
  ASSERT_NE(car.wipers[1].instance, nullptr);
  EXPECT_STREQ(car.wipers[1].instance->name, "WIPERFIGHT");
  EXPECT_NE(car.wipers[1].rates[1], 0.0f);
  EXPECT_EQ(car.wipers[1].rates[1], car.cockpit.WiperRate(1, 1));
  EXPECT_EQ(car.wipers[1].angles[0], car.cockpit.WiperAngle(1, 0));
  EXPECT_NEAR(car.eyePoint.y, 0.8f, 1e-6f);
  EXPECT_EQ(car.wipers[2].instance, nullptr);
  ASSERT_NE(car.named[VehicleGraphics::kBody], nullptr);
  EXPECT_STREQ(car.named[VehicleGraphics::kBody]->name, "DRIVER");
  ASSERT_TRUE(car.debris[3].IsAttached());
  EXPECT_FALSE(car.debris[2].IsAttached());

  // Eight of the nine auxiliary tyres, on the left rear wheel.
  ASSERT_EQ(car.auxiliaryTyres.size(), 8u);
  for (const auto& tyre : car.auxiliaryTyres) EXPECT_EQ(tyre.wheel, 2);
  EXPECT_STREQ(car.auxiliaryTyres.back().instance->name, "AUXLRTIRE7");
  EXPECT_NEAR(car.auxiliaryTyres[0].offset.z, 1.0f - 1.4f, 1e-5f);

  // The collision body's sum and reach.
  CollisionBodyChecksum sum;
  for (int n = 0; n < 8; ++n)
    sum.Add({(n & 1) != 0 ? 1.0f : -1.0f, 0.5f + ((n & 2) != 0 ? 0.6f : -0.6f), (n & 4) != 0 ? 2.5f : -2.5f});
  EXPECT_EQ(car.BodyChecksum(), sum.Value());
  EXPECT_NEAR(car.bodyExtents.front, 2.5f + VehicleGraphics::kCornerSlope, 1e-5f);
  EXPECT_NEAR(car.bodyExtents.left, 1.0f, 1e-5f);

  // The car's bounds take in the wheels.
  EXPECT_NEAR(car.carMax.x, 1.05f, 1e-5f);

  // The car's paint is lit though no frame was drawn since it loaded.
  const Material* paint = FindMaterial(GlobalMaterialLibrary(), "WCCARBODY_007");
  ASSERT_NE(paint, nullptr);
  EXPECT_TRUE(std::any_of(std::begin(paint->lighting), std::end(paint->lighting), [](float v) { return v != 0; }));

  Instance* root = car.Root();
  EXPECT_TRUE(InScene(root));
  car.Release();
  EXPECT_EQ(car.Root(), nullptr);
  EXPECT_EQ(FindInstance(*TrackScene(), "SLOT007"), nullptr);
  EXPECT_FALSE(InScene(root));
}

TEST_F(VehicleGraphicsTest, APlaceholderCarTakesTheSlotsName) {
  struct Case {
    const char* name;
    bool placeholderScene;
    const char* description;
    bool expectCar;
    float halfWidth;
  };
  const Case cases[] = {
      {"no description: boxes made on the spot", false, "", true, 0.75f},
      {"no description: the placeholder scene", true, "", true, 0.9f},
      {"a description without the slot's car", true, "other.scn", true, 0.9f},
      {"a description without the car and nothing to fall back on", false, "other.scn", false, 0.0f},
  };
  ASSERT_EQ(vidMan_.Init(), 0);
  WriteMesh("small.kvm", {{{}, {0.1f, 0.1f, 0.1f}}}, "TRIM");
  WriteWholeFile(folder_ / "other.scn", Block("SLOT003", {}, "MESHFILE=small.kvm\n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder_ / "MultiplayerVehicle.SCN");
    if (c.placeholderScene) WritePlaceholderScene();
    VehicleGraphics car(slot_, vidMan_);
    car.Load(c.description);
    if (!c.expectCar) {
      EXPECT_EQ(car.Root(), nullptr);
      continue;
    }
    ASSERT_NE(car.Root(), nullptr);
    EXPECT_STREQ(car.Root()->name, "SLOT007");
    EXPECT_NEAR(car.rootMax.x, c.halfWidth, 1e-5f);
    if (!c.placeholderScene) {
      for (const WheelGraphics& wheel : car.wheels) ASSERT_NE(wheel.tyre.instance, nullptr);
      EXPECT_NEAR(car.wheels[1].rest.x, -0.75f, 1e-5f);
      EXPECT_NEAR(car.wheels[2].rest.z, 1.5f, 1e-5f);
      EXPECT_NEAR(car.eyePoint.y, -0.25f + 0.75f, 1e-5f);
    }
    car.Release();
    EXPECT_EQ(FindInstance(*TrackScene(), "SLOT007"), nullptr);
  }
}

TEST_F(VehicleGraphicsTest, TheNetworkPoolLendsItsCarsAndTakesThemBack) {
  ASSERT_EQ(vidMan_.Init(), 0);
  WritePlaceholderScene();
  NetVehicleScenes& pool = dynMan_.netVehicleScenes;
  pool.Load(2);
  ASSERT_NE(pool.Entries()[0].instance, nullptr);
  ASSERT_NE(pool.Entries()[1].instance, nullptr);
  Instance* lent = pool.Entries()[0].instance;
  EXPECT_STREQ(lent->name, "TEMPNETVEHLOADED");
  EXPECT_NE(lent->flags & Instance::kMoveable, 0u);
  EXPECT_NE(lent->flags & Instance::kHidden, 0u);

  VehicleGraphics car(slot_, vidMan_);
  car.Load(nullptr);
  ASSERT_EQ(car.Root(), lent);
  EXPECT_STREQ(lent->name, "SLOT007");
  EXPECT_TRUE(pool.Entries()[0].inUse);
  EXPECT_EQ(lent->flags & Instance::kHidden, 0u);

  car.Release();
  EXPECT_FALSE(pool.Entries()[0].inUse);
  EXPECT_STREQ(lent->name, "TEMPNETVEHLOADED");
  EXPECT_NE(lent->flags & Instance::kHidden, 0u);
  EXPECT_TRUE(InScene(lent));
  pool.Clear();
}

TEST_F(VehicleGraphicsTest, WheelsFollowSteeringSpinAndCamber) {
  ASSERT_EQ(vidMan_.Init(), 0);
  VehicleGraphics car(slot_, vidMan_);
  car.Load(nullptr);
  ASSERT_NE(car.Root(), nullptr);
  car.graphicalOffset = {0.0f, 0.2f, 0.1f};
  Matrix3 turned;
  Matrix3::FromAngles({0.0f, 0.5f, 0.0f}, turned);
  car.SetPose({10.0f, 1.0f, 20.0f}, {0.0f, 0.5f, 0.0f}, turned);
  Vector3 offset;
  turned.Transform(car.graphicalOffset, offset);
  EXPECT_NEAR(car.root.position.x, 10.0f + offset.x, 1e-5f);
  EXPECT_NEAR(car.root.position.z, 20.0f + offset.z, 1e-5f);
  car.UpdateInstancePose();
  EXPECT_FLOAT_EQ(car.Root()->transform.position.x, car.root.position.x);

  car.SetWheelState(0, 0.1f, 0.7f, 0.3f);
  const WheelGraphics& wheel = car.wheels[0];
  EXPECT_NEAR(wheel.tyre.position.x, 0.75f, 1e-5f);
  EXPECT_NEAR(wheel.tyre.position.y, 0.1f - 0.2f, 1e-5f);
  Matrix3 expected;
  expected.FromTwoAngles(0.3f, 0.0f);
  Vector3 ignored;
  expected.RotateLocalX(0.7f, ignored);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(wheel.tyre.orientation.m[r][c], expected.m[r][c], 1e-5f);

  car.SetWheelPlacement(1, {-0.7f, 0.4f, -1.4f}, 0.0f, 0.05f);
  EXPECT_NEAR(car.wheels[1].tyre.position.z, -1.5f, 1e-5f);
  Matrix3 cambered;
  cambered.FromTwoAngles(0.0f, 0.05f);
  EXPECT_NEAR(car.wheels[1].spindle.orientation.m[0][1], cambered.m[0][1], 1e-6f);
  car.SetWheelState(7, 0.0f, 0.0f, 0.0f);  // no such wheel: nothing
}

}  // namespace
