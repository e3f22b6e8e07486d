// A wheel's suspension arm named by the damage file follows the wheel: its
// outer end moves with the hub, its inner end stays at the body; the helmet
// leans with the head and the backfire flashes for a while after a bang; a
// reflective car mirrors itself in the ground under its tyres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "carscenefixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

class SuspensionTest : public CarSceneTest {
 protected:
  void SetUp() override {
    CarSceneTest::SetUp();
    ASSERT_EQ(vidMan_.Init(), 0);
    WriteMesh("body.kvm", {{{0.0f, 0.5f, 0.0f}, {0.1f, 0.4f, 2.0f}}}, "WCCARBODY");
    WriteMesh("tyre.kvm", {{{}, {0.15f, 0.3f, 0.3f}}}, "RUBBER");
    WriteMesh("arm.kvm", {{{-0.5f, 0.3f, 1.5f}, {0.35f, 0.05f, 0.05f}}}, "TRIM");
    WriteMesh("small.kvm", {{{}, {0.1f, 0.1f, 0.1f}}}, "TRIM");
    std::string parts = FourTyres();
    parts += Block("FLSUSPINS", {}, "MESHFILE=arm.kvm\n");
    parts += Block("HELMET", {0.0f, 1.0f, 0.0f}, "MESHFILE=small.kvm\n");
    parts += Block("BACKFIRE", {0.0f, 0.3f, -2.0f}, "MESHFILE=small.kvm\n");
    WriteWholeFile(folder_ / "car.scn", Block("SLOT007", {}, "MESHFILE=body.kvm\n" + parts));
    WriteWholeFile(folder_ / "car.hdv", "DamageFile=car_damage\n");
    WriteWholeFile(folder_ / "car_damage.ini", "FLSuspIns=\"flsuspins\"\nFLSuspConn=(0,1)\n");
    slot_.preparedDefinition = "car.hdv";
    car_.Load("car.scn");
    ASSERT_NE(car_.Root(), nullptr);
  }
  VehicleGraphics car_{slot_, vidMan_};
};

TEST_F(SuspensionTest, TheArmsOuterEndFollowsTheHubAndItsInnerEndStays) {
  WheelGraphics& wheel = car_.wheels[0];
  ASSERT_NE(wheel.suspension, nullptr);
  ASSERT_EQ(wheel.suspensionVertices.size(), 8u);
  wheel.tyre.position.y += 0.1f;
  car_.UpdateSuspension(0);
  for (const WheelGraphics::SuspensionVertex& v : wheel.suspensionVertices) {
    Vector3 now;
    std::memcpy(&now, v.bytes, sizeof now);
    SCOPED_TRACE(v.rest.x);
    const float outward = (std::fabs(v.rest.x) - 0.15f) / 0.7f;
    EXPECT_NEAR(v.weight, outward, 1e-5f);
    EXPECT_NEAR(now.y - v.rest.y, 0.1f * outward, 1e-5f);
    EXPECT_NEAR(now.x, v.rest.x, 1e-5f);
    EXPECT_NEAR(now.z, v.rest.z, 1e-5f);
  }
  // Back at rest the arm is at rest.
  wheel.tyre.position.y -= 0.1f;
  car_.UpdateSuspension(0);
  for (const WheelGraphics::SuspensionVertex& v : wheel.suspensionVertices) {
    Vector3 now;
    std::memcpy(&now, v.bytes, sizeof now);
    EXPECT_NEAR(now.y, v.rest.y, 1e-5f);
  }
}

TEST_F(SuspensionTest, TheHelmetLeansWithTheHead) {
  car_.headLimits[0] = {0.2f, 0.0f, 0.1f};
  car_.SetHeadAngles({0.5f, 0.25f, -1.0f});
  Instance* helmet = car_.named[VehicleGraphics::kHelmet];
  ASSERT_NE(helmet, nullptr);
  float x = 0.0f, y = 0.0f, z = 0.0f, ax = 0.0f, ay = 0.0f, az = 0.0f;
  GetInstancePose(*helmet, &x, &y, &z, &ax, &ay, &az);
  EXPECT_NEAR(x, car_.helmetRest.x - 0.2f, 1e-5f);
  EXPECT_NEAR(y, car_.helmetRest.y, 1e-5f);
  EXPECT_NEAR(z, car_.helmetRest.z + 0.05f, 1e-5f);
  EXPECT_NEAR(ay, 0.25f, 1e-5f);
}

TEST_F(SuspensionTest, TheBackfireFlashesAfterTheBangUntilItsFramesRunOut) {
  items_.backfireAnimSpeed.value = 16.0f;  // 32 frames: 2 s
  slot_.vehicle.backfireTime = 10.0;
  struct Case {
    double time;
    std::int32_t frame;
  };
  for (const Case& c : {Case{9.0, 0}, Case{10.0, 0}, Case{10.1, 2}, Case{11.0, 17}, Case{12.5, 0}}) {
    car_.UpdateBackfire(c.time);
    EXPECT_EQ(car_.backfireFrame, c.frame) << c.time;
  }
}

TEST_F(SuspensionTest, AReflectiveCarsPlaneLiesOnTheGroundUnderItsTyres) {
  Instance& root = *car_.Root();
  car_.FitReflectionPlane();
  EXPECT_EQ(root.flags & Instance::kOwnPlane, 0u) << "not reflective: no plane";
  root.flags |= Instance::kReflective;
  // Level at 5 m: without a ground the tyres stand a tyre radius lower.
  Matrix3 level = Matrix3::Identity();
  car_.SetPose({0.0f, 5.0f, 0.0f}, {}, level);
  car_.FitReflectionPlane();
  ASSERT_NE(root.flags & Instance::kOwnPlane, 0u);
  const float ground = car_.root.position.y + car_.wheels[0].rest.y - slot_.vehicle.wheels[0].radius;
  EXPECT_NEAR(root.reflectPlane.b, 1.0f, 1e-5f);
  EXPECT_NEAR(root.reflectPlane.a, 0.0f, 1e-5f);
  EXPECT_NEAR(-root.reflectPlane.d, ground, 1e-4f);
  // Rolled: the plane leans with the car.
  Matrix3 rolled;
  Matrix3::FromAngles({0.0f, 0.0f, 0.1f}, rolled);
  car_.SetPose({0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.1f}, rolled);
  car_.FitReflectionPlane();
  EXPECT_GT(std::fabs(root.reflectPlane.a), 0.05f);
}

}  // namespace
