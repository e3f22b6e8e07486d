/*
 * Checks how a full vehicle state message is squeezed into a compact motion summary and expanded
 * again. Driving() builds the message the tests start from, FromVehicleState packs it, and
 * NewVehicleState or ToVehicleState writes the summary back into a message. Heading, throttle and
 * velocity lose precision on the way, so the expected values are the rounded ones. NewVehicleState
 * also needs ground and slot data, which its test supplies by linking a SlopeWorld before the
 * call.
 */
#include "app/motionsummary.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/carstateworld.h"
#include "foundation/base/link.h"
#include "foundation/mathexpect.h"
#include "foundation/messages/vehiclemessage.h"

namespace {

using VSM = VehicleStateMessage;

// Ground tilted about the z axis and one slot with 0.3 m wheels.
class SlopeWorld : public CarStateWorld {
 public:
  bool GetHeight(HeightQuery& query, Vector3& normal) override {
    // The limits the caller put in the query are kept so the test can compare them; the query
    // itself is left as passed and only the normal is filled in.
    lastAbove = query.maxAbove;
    lastBest = query.best;
    // (0.1, 1, 0) has length sqrt(1.01), so the factor makes the normal a unit vector.
    normal = Vector3{0.1f, 1.0f, 0.0f} * (1.0f / std::sqrt(1.01f));
    return true;
  }
  bool GetSlot(int slotId, CarStateSlot& out) override {
    if (slotId != 6) return false;
    // The zero radius of wheel 2 covers the case where speed / radius cannot be formed.
    out.wheelRadius = {0.3f, 0.3f, 0.0f, 0.3f};
    out.flagC = true;
    return true;
  }
  double lastAbove = 0.0;
  double lastBest = 0.0;
};

VehicleMessage Driving() {
  VehicleMessage m;
  m.header = VehicleMessage::MakeHeader(0, 0, 10, VSM::kFullLength, 6, 10);
  std::uint32_t driverWord = 1u << 11;  // brake
  VSM::SetUnitValue(driverWord, 0.8f);
  VSM::SetCoarseValue(driverWord, 700.0f);
  m.WriteU32(VSM::kDriverWord, driverWord);
  VSM::PackLinearVelocity(m, {30.0f, 0.5f, -40.0f});
  VSM::SetPosition(m, {120.0f, 3.0f, -80.0f});
  VSM::SetOrientation(m, {0.0f, 1.0f, 0.0f});
  return m;
}

TEST(MotionSummaryTest, FromVehicleStateFields) {
  const MotionSummary summary = MotionSummary::FromVehicleState(Driving());
  EXPECT_TRUE(summary.Brake());
  EXPECT_EQ(summary.Heading(), 20);  // round(1.0 x 20.37)
  EXPECT_EQ(summary.GetThrottleClass(), 2);
  EXPECT_EQ(summary.EngineSpeed(), 700.0f);
  ExpectNear(MotionSummary::UnpackVelocity(summary.velocity), {30.0f, 0.5f, -40.0f}, 0.07f);
  std::array<std::uint8_t, MotionSummary::kSize> bytes{};
  summary.Write(bytes);
  const MotionSummary back = MotionSummary::Read(bytes);
  EXPECT_EQ(back.position, summary.position);
  EXPECT_EQ(back.velocity, summary.velocity);
  EXPECT_EQ(back.flags, summary.flags);
  // A heading behind the car wraps into the 7 bits.
  VehicleMessage turned = Driving();
  VSM::SetOrientation(turned, {0.0f, -0.5f, 0.0f});
  // -0.5 x 20.37 is -10.19, rounded to -10, and -10 + 128 gives 118.
  EXPECT_EQ(MotionSummary::FromVehicleState(turned).Heading(), 118);
}

TEST(MotionSummaryTest, NewVehicleStateStandsOnTheGround) {
  SlopeWorld world;
  LinkRegistration<CarStateWorld> link(world);
  const MotionSummary summary = MotionSummary::FromVehicleState(Driving());
  VehicleMessage record;
  summary.NewVehicleState(record, 6, 3, 41.5f);
  EXPECT_EQ(record.header, VehicleMessage::MakeHeader(0, 0, 8, 50, 6, 3));
  EXPECT_EQ(record.time, 41.5f);
  EXPECT_EQ(world.lastAbove, 2.0);
  EXPECT_EQ(world.lastBest, HeightQuery::kNoBest);
  ExpectNear(VSM::GetPosition(record), {120.0f, 3.0f, -80.0f}, 0.01f);
  const std::uint32_t driverWord = record.ReadU32(VSM::kDriverWord);
  // The throttle of 0.8 went into class 2, which reads back as 0.86; 0.86 x 31 = 26.66 rounds to
  // 27, so the original 0.8 is not recovered.
  EXPECT_EQ(VSM::GetUnitValue(driverWord), 27 / 31.0f);  // 0.86 in 31sts
  EXPECT_EQ(VSM::GetCoarseValue(driverWord), 700.0f);
  EXPECT_EQ(VSM::GetSignedUnitValue(driverWord), 0.0f);
  EXPECT_NE(driverWord & (1u << 11), 0u);
  EXPECT_NE(driverWord & (1u << 17), 0u);
  EXPECT_EQ(record.ReadU32(VSM::kStatusWord), 1u << 21);
  // The body's up is the ground's normal and its heading the summary's.
  Matrix3 m;
  Matrix3::FromAngles(VSM::GetOrientation(record), m);
  ExpectNear(Vector3{m.m[0][1], m.m[1][1], m.m[2][1]}, Vector3{0.1f, 1.0f, 0.0f} * (1.0f / std::sqrt(1.01f)), 1e-4f);
  EXPECT_NEAR(HeadingFromEuler(VSM::GetOrientation(record)), 20 * 0.049087387f, 0.01f);
  // Wheels with a radius turn at speed / radius; the one without keeps 0.
  const float speed = MotionSummary::UnpackVelocity(summary.velocity).Length();
  float suspension = 0.0f, spin = 0.0f;
  VSM::UnpackWheelValues(record, 0, suspension, spin);
  // The speed is about 50, so the spin is near 167; the tolerance of 4 leaves room for the packed
  // wheel value.
  EXPECT_NEAR(spin, speed / 0.3f, 4.0f);
  VSM::UnpackWheelValues(record, 2, suspension, spin);
  EXPECT_EQ(spin, 0.0f);
}

TEST(MotionSummaryTest, SmallTurnKeepsThePresentAngles) {
  const MotionSummary summary = MotionSummary::FromVehicleState(Driving());
  VehicleMessage record = Driving();
  // The yaw is only 0.02 rad from the summary's 0.98, less than one heading step of 0.049, so all
  // three angles must stay.
  VSM::SetOrientation(record, {0.01f, 20 * 0.049087387f + 0.02f, 0.005f});
  const Vector3 before = VSM::GetOrientation(record);
  summary.ToVehicleState(record, 2.0f);
  EXPECT_EQ(VSM::GetOrientation(record), before);
  // Now the yaw is about 1.02 rad away, so the summary's heading replaces it.
  VSM::SetOrientation(record, {0.0f, 2.0f, 0.0f});
  summary.ToVehicleState(record, 2.0f);
  EXPECT_NEAR(VSM::GetOrientation(record).y, 20 * 0.049087387f, 1e-4f);
}

TEST(MotionSummaryTest, ThrottleClasses) {
  struct Case {
    float throttle;
    int throttleClass;
  };
  // The pairs 0.65/0.66 and 0.93/0.94 sit on either side of a class boundary.
  const Case cases[] = {{0.0f, 0}, {0.65f, 0}, {0.66f, 1}, {0.8f, 2}, {0.93f, 2}, {0.94f, 3}};
  for (const Case& c : cases) EXPECT_EQ(MotionSummary::ThrottleClass(c.throttle), c.throttleClass) << c.throttle;
  EXPECT_EQ(MotionSummary::GetThrottle(1), 0.72f);
}

}  // namespace
