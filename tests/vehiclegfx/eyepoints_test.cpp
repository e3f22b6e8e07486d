// Where the cameras look from on a loaded car: the camera target, TV point
// and driver's eye carried into the world by the car's pose, the cockpit's
// shake with speed, and the rear-view mirror's plane and camera.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "carscenefixture.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "vehiclegfx/cockpitvibration.h"
#include "vehiclegfx/carpresentation.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/terrain/trackeffects.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class EyePointsTest : public CarSceneTest {
 protected:
  // Slot 7's car, a plain box, with the cockpit information given.
  std::unique_ptr<VehicleGraphics> LoadCar(const std::string& cockpit) {
    auto car = std::make_unique<VehicleGraphics>(slot_, vidMan_);
    WithCar(cockpit, [&car] { car->Load("car.scn"); });
    return car;
  }
  // Runs load while slot 7 stands for a box car with the cockpit
  // information given.
  template <typename Load>
  void WithCar(const std::string& cockpit, Load load) {
    WriteMesh("body.kvm", {{{0.0f, 0.5f, 0.0f}, {0.8f, 0.4f, 2.0f}}}, "WCCARBODY");
    WriteWholeFile(folder_ / "car.scn", Block("SLOT007", {}, "MESHFILE=body.kvm\n"));
    WriteWholeFile(folder_ / "cockpit.ini", cockpit);
    auto entry = std::make_unique<VehicleEntry>();
    entry->fileName = "GameData\\Vehicles\\Test\\Car.veh";
    entry->cockpitFile = folder_ / "cockpit.ini";
    vehicleList.entries.push_back(std::move(entry));
    slot_.entry.vehicleIndex = vehicleList.Count() - 1;
    load();
    vehicleList.entries.pop_back();
    slot_.entry.vehicleIndex = -1;
  }
  static void Pose(VehicleGraphics& car, const Vector3& position, const Vector3& angles) {
    Matrix3 orientation;
    Matrix3::FromAngles(angles, orientation);
    car.SetPose(position, angles, orientation);
  }

  SpecialFX effects_;
  LinkRegistration<SpecialFX> effectsLink_{effects_};
};

// The points follow the car's place and heading; the cockpit eye adds the
// head's offset, the seat and the head's turn.
TEST_F(EyePointsTest, PointsFollowTheCarsPoseAndTheDriversHead) {
  ASSERT_EQ(vidMan_.Init(), 0);
  auto car = LoadCar("Eyepoint=(0.1, 0.9, 0.3)\nCameraTarget=(0.2, 0.8, -0.4)\nTVOffset=(0, 0.5, 0)\n");
  ASSERT_NE(car->Root(), nullptr);

  struct Case {
    const char* name;
    Vector3 position, angles;
    Vector3 target, tv, eye;  // world places
  };
  // A quarter turn to the left takes the car's x to -z and its z to x.
  const Case cases[] = {
      {"straight", {10, 2, -5}, {}, {10.2f, 2.8f, -5.4f}, {10.2f, 3.3f, -5.4f}, {10.1f, 2.9f, -4.7f}},
      {"turned", {100, 5, -50}, {0, kPi / 2, 0}, {99.6f, 5.8f, -50.2f}, {99.6f, 6.3f, -50.2f}, {100.3f, 5.9f, -50.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pose(*car, c.position, c.angles);
    Vector3 position, angles;
    car->GetEyePointWorld(position, angles);
    ExpectNear(position, c.target);
    ExpectNear(angles, c.angles);
    EXPECT_EQ(car->GetTVPointWorld(position, angles), &angles);
    ExpectNear(position, c.tv);
    car->GetCockpitEye(position, angles);
    ExpectNear(position, c.eye);
    ExpectNear(angles, c.angles);
  }

  // Head and seat: the eye moves in the car's frame and the head turns it.
  items_.seatAdjustmentUp.value = 0.05f;
  items_.seatAdjustmentAft.value = -0.1f;
  car->headOffset = {0.02f, 0.0f, 0.0f};
  car->headRotation = {0.0f, 0.3f, 0.0f};
  Pose(*car, {100, 5, -50}, {0, kPi / 2, 0});
  Vector3 position, angles;
  car->GetCockpitEye(position, angles);
  ExpectNear(position, {100.2f, 5.95f, -50.12f});
  ExpectNear(angles, {0.0f, kPi / 2 + 0.3f, 0.0f});
}

// The shake grows with the square of the speed times the car's own strength
// ("CockpitVibrationMag" in units of 0.0001) and the player's multipliers.
TEST_F(EyePointsTest, CockpitShakesWithSpeedSquared) {
  ASSERT_EQ(vidMan_.Init(), 0);
  auto car = LoadCar("Eyepoint=(0, 1, 0)\nCockpitVibrationMag=5\n");
  ASSERT_NEAR(car->vibration, 5e-4f, 1e-9f);
  effects_.vibrationPhases = {kPi / 2, 0.0f, -kPi / 2, 0.0f, kPi / 2, 0.0f};
  Pose(*car, {}, {});

  struct Case {
    const char* name;
    Vector3 velocity;
    float mult1, mult2;
    Vector3 offset;   // eye movement
    float yaw;        // head turn
  };
  // 20 m/s: k = 400 x 0.0005 = 0.2.
  const Case cases[] = {
      {"at rest", {}, 5.0f, 5.0f, {}, 0.0f},
      {"defaults", {0, 0, -20}, 0.2f, 0.28f, {0.04f, 0.0f, -0.04f}, 0.056f},
      {"no multipliers", {12, 0, -16}, 0.0f, 0.0f, {}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    slot_.vehicle.worldVelocity = c.velocity;
    items_.cockpitVibrationMult1.value = c.mult1;
    items_.cockpitVibrationMult2.value = c.mult2;
    Vector3 position, angles;
    car->GetCockpitEye(position, angles);
    ExpectNear(position, Vector3{0, 1, 0} + c.offset, 1e-5f);
    EXPECT_NEAR(angles.y, c.yaw, 1e-5f);
  }
}

// A mirror 0.9 m ahead of the eye and 0.1 m up: the plane lies halfway and
// faces the eye, its edges show the setting's angles from the eye.
TEST_F(EyePointsTest, MirrorPlaneAndMirrorCamera) {
  ASSERT_EQ(vidMan_.Init(), 0);
  auto car = LoadCar("Eyepoint=(0, 1, 0)\nMirrorPos=(0, 1.1, -0.9)\n");
  Pose(*car, {50, 0, 0}, {});
  car->viewMode = 1;
  Vector3 position, angles;
  float horizontal = 0.0f, vertical = 0.0f;

  // Before the physics prepares the car there is no plane, whatever the
  // setting says.
  items_.movingRearview.value = 3;
  car->GetMirrorView(position, angles, horizontal, vertical);
  ExpectNear(position, {50.0f, 1.1f, -0.9f});
  EXPECT_NEAR(horizontal, 60 * 0.01745433f, 1e-6f);

  // An eye level with the mirror along z leaves no plane.
  car->ComputeMirrorPlane({0.0f, 0.0f, -0.9f});
  EXPECT_TRUE(car->mirror.normal.IsZero());

  car->ComputeMirrorPlane({});
  ASSERT_FALSE(car->mirror.normal.IsZero());
  EXPECT_NEAR(car->mirror.normal.Length(), 1.0f, 1e-6f);
  // The eye reflects onto the mirror position.
  const Vector3 d = car->mirror.point - car->eyePoint;
  const Vector3 reflected = car->mirror.point - (d - car->mirror.normal * (2.0f * d.Dot(car->mirror.normal)));
  ExpectNear(reflected, car->mirrorPosition, 1e-4f);
  // The horizontal edges subtend the mirror's width from the eye.
  auto subtended = [&](const Vector3& a, const Vector3& b) {
    Vector3 u = a - car->eyePoint, v = b - car->eyePoint;
    u.NormaliseSafe();
    v.NormaliseSafe();
    return std::acos(u.Dot(v));
  };
  EXPECT_NEAR(subtended(car->mirror.edges[0], car->mirror.edges[1]), 60 * 0.01745433f, 2e-3f);
  EXPECT_NEAR(subtended(car->mirror.edges[2], car->mirror.edges[3]), 15 * 0.01745433f, 2e-3f);

  // The head moves 0.05 m right: the camera moves with it (bit 1), turns
  // and narrows with it (bit 2), or both; 5 acts as 1.
  car->headOffset = {0.05f, 0.0f, 0.0f};
  struct Case {
    int moving;
    bool moves, turns;
  };
  const Case cases[] = {{1, true, false}, {2, false, true}, {3, true, true}, {5, true, false}, {0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moving);
    items_.movingRearview.value = c.moving;
    car->GetMirrorView(position, angles, horizontal, vertical);
    EXPECT_EQ(std::abs(position.x - 50.0f) > 1e-3f, c.moves);
    EXPECT_EQ(!angles.IsZero(), c.turns);
    EXPECT_EQ(std::abs(horizontal - 60 * 0.01745433f) > 1e-4f, c.turns);
  }

  // So wide a mirror that the angle stops growing: edges 0.1 m either side.
  items_.rearviewWidth.value = 179.0f;
  car->ComputeMirrorPlane({});
  ExpectNear(car->mirror.edges[0], car->mirror.point + Vector3{0.1f, 0.0f, 0.0f}, 1e-6f);
  ExpectNear(car->mirror.edges[1], car->mirror.point - Vector3{0.1f, 0.0f, 0.0f}, 1e-6f);

  // "Cam Move Right" held fully moves the mirror camera's eye across the
  // head's range, unless the setting ignores the controls (bit 4).
  struct HeldRight : HWInputService {
    float ControlValue(std::int32_t control) const override { return control == 109 ? 1.0f : 0.0f; }
  } held;
  LinkRegistration<HWInputService> heldLink{held};
  items_.rearviewWidth.value = 60.0f;
  car->ComputeMirrorPlane({});
  car->headOffset = {};
  items_.movingRearview.value = 1;
  car->GetMirrorView(position, angles, horizontal, vertical);
  const float moved = position.x;
  items_.movingRearview.value = 5;
  car->GetMirrorView(position, angles, horizontal, vertical);
  EXPECT_NEAR(position.x, 50.0f, 1e-4f);
  EXPECT_GT(std::abs(moved - 50.0f), 0.05f);

  // A load starts without a plane again.
  car->Load("car.scn");
  EXPECT_TRUE(car->mirror.normal.IsZero());
}

// The player's car set-up asks the presentation for the mirror: the slot's
// graphics then have their plane.
TEST_F(EyePointsTest, ThePresentationPreparesTheMirrorOfTheSlotsCar) {
  ASSERT_EQ(vidMan_.Init(), 0);
  CarPresentation presentation{vidMan_};
  WithCar("Eyepoint=(0, 1, 0)\nMirrorPos=(0, 1.1, -0.9)\n", [&] { presentation.LoadGraphics(slot_, "car.scn"); });
  VehicleGraphics* car = presentation.Graphics(7);
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->mirror.normal.IsZero());
  presentation.PrepareMirror(slot_);
  EXPECT_FALSE(car->mirror.normal.IsZero());
}

}  // namespace
