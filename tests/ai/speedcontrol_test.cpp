// The pedals from speed errors, the longitudinal control of a step and the
// gear changes, against a car whose every answer the test sets.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"

namespace {

// Answers with constants where the expected numbers depend on them, and with public fields where a
// test varies the car. At a horizon of 0.05 s the drag deceleration of 2 gives the coasting span
// of 0.1.
class PedalCar final : public DriverCar {
 public:
  Vector3 Position() const override { return {}; }
  Vector3 Velocity() const override { return {}; }
  float Yaw() const override { return 0.0f; }
  float SteerLock() const override { return 0.35f; }
  float AICornerSpeed(float, float) const override { return 90.0f; }
  float AISpeedLookup(float, const Vector3&, float, float) const override { return 90.0f; }
  float AICornerLimit(float, float, const Vector3&, float, float) const override { return 10.0f; }
  float AirflowRatio() const override { return 0.3f; }
  float DragDeceleration() const override { return 2.0f; }
  float AIBrakeLimit() const override { return 0.8f; }
  float AIZeroTorqueThrottle() const override { return 0.1f; }
  std::int32_t DriveLayout() const override { return layout; }
  // Wheels 0 and 1 always grip fully; only the other wheels follow the field, so a test can make
  // the rear spin alone.
  float TractionRatio(int wheel) const override { return wheel < 2 ? 1.0f : rearTraction; }
  float SlideRatio(int) const override { return 0.5f; }
  float EngineSpeed() const override { return engine; }
  float UpshiftSpeed() const override { return 7000.0f; }
  float DownshiftSpeed(std::int32_t) const override { return 3000.0f; }
  std::int32_t Gear() const override { return gear; }
  std::int32_t ForwardGears() const override { return 6; }
  float GearTimer() const override { return timer; }
  void RequestGear(std::int32_t n) override { requested = n; }

  std::int32_t layout = 0;
  float rearTraction = 1.0f;
  float engine = 5000.0f;
  std::int32_t gear = 3;
  float timer = 0.0f;
  // A value that is no gear, so a test can tell that no request was made.
  std::int32_t requested = -99;
};

class PedalDriver : public ::testing::Test {
 protected:
  // Starts with full throttle and no brake because PedalMap only lowers the one and raises the
  // other; from here its whole result shows.
  void SetUp() override {
    d.SetVehicle(&car, &field);
    d.brakeDecel = 10.0f;
    d.accelCapability = 4.0f;
    d.throttle = 1.0f;
    d.brake = 0.0f;
  }
  PedalCar car;
  DriverField field;
  AIDriver d;
};

TEST_F(PedalDriver, PedalMapSpansBrakingCoastingAndDriving) {
  // Horizon 0.05 s: braking span 0.5, coasting span 0.1; acceleration span
  // 4 x gain 0.5 = 2; holding throttle 0.3, brake limit 0.8.
  struct Case {
    int layout;
    float error;
    float throttle, brake;
  };
  // Layout 0: an error of -0.3 is halfway between the end of coasting at -0.1 and full braking at
  // -0.5, so the brake is half of 0.8. An error of 1 is half of the acceleration span, giving 0.3
  // + 0.7 / 2 = 0.65. Not a number gives full throttle. The layout 2 rows fit fixed steps instead:
  // full brake at -1, no pedal at 0, holding throttle at 1 and full throttle at 2.
  const Case cases[] = {
      {0, -1.0f, 0.0f, 0.8f},   {0, -0.3f, 0.0f, 0.4f},  {0, -0.1f, 0.0f, 0.0f},  {0, -0.05f, 0.15f, 0.0f},
      {0, 0.0f, 0.3f, 0.0f},    {0, 1.0f, 0.65f, 0.0f},  {0, 2.0f, 1.0f, 0.0f},   {0, NAN, 1.0f, 0.0f},
      {2, -2.0f, 0.0f, 0.8f},   {2, -0.5f, 0.0f, 0.4f},  {2, 0.5f, 0.15f, 0.0f},  {2, 1.5f, 0.65f, 0.0f},
      {2, 3.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << " error " << c.error);
    car.layout = c.layout;
    // Both pedals are put back for each case, since otherwise the lowest throttle and highest
    // brake so far would carry over.
    d.throttle = 1.0f;
    d.brake = 0.0f;
    d.PedalMap(c.error, 0.5f, 0.05f);
    EXPECT_NEAR(d.throttle, c.throttle, 1e-5f);
    EXPECT_NEAR(d.brake, c.brake, 1e-5f);
  }
}

TEST_F(PedalDriver, PedalMapOnlyLowersThrottleAndRaisesBrake) {
  d.throttle = 0.5f;
  d.brake = 0.2f;
  // An error of 5 asks for full throttle and no brake, yet the pedals stay at 0.5 and 0.2.
  d.PedalMap(5.0f, 0.5f, 0.05f);
  EXPECT_EQ(d.throttle, 0.5f);
  EXPECT_EQ(d.brake, 0.2f);
  // A braking span shorter than the coasting span is stretched to it.
  d.brakeDecel = 0.5f;
  // The braking span would be 0.5 x 0.05 = 0.025, less than the coasting span of 0.1. Stretched to
  // 0.1, it is exceeded by an error of -0.2, so the brake reaches its limit of 0.8.
  d.PedalMap(-0.2f, 0.5f, 0.05f);
  EXPECT_EQ(d.throttle, 0.0f);
  EXPECT_FLOAT_EQ(d.brake, 0.8f);
}

// A step of speed control with the targets left as the update sets them
// (no caps) and the front grip steady.
class SpeedControlStep : public PedalDriver {
 protected:
  void SetUp() override {
    // The base set-up must be called here, because this override replaces it. The previous grip of
    // 0.5 then equals the car's constant slide ratio.
    PedalDriver::SetUp();
    d.now = 10.0f;
    d.targetSpeed = 999999.0f;
    d.limitSpeed = 500.0f;
    d.speedHint = 500.0f;
    d.prevFrontGrip = 0.5f;
  }
};

// The safety car takes no speed hints from the track: the hint it keeps,
// new or after a session reset, caps nothing, so with the update's targets
// it drives on instead of crawling at the lowest target speed.
TEST_F(PedalDriver, TheSafetyCarKeepsAHintThatCapsNothing) {
  // Uses the plain fixture, which sets no speed hint, so the hint under test is the driver's own.
  // The other inputs are set after the reset, so that it cannot overwrite them.
  d.SetSlotId(DriverField::kSafetyCarId);
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "after a session reset" : "new");
    if (reset) d.ResetForSession(false);
    d.now = 10.0f;
    d.speed = 30.0f;
    d.targetSpeed = 999999.0f;
    d.limitSpeed = 500.0f;
    d.SetSpeedHint(500);
    d.prevFrontGrip = 0.5f;
    d.throttle = 1.0f;
    d.brake = 0.0f;
    d.SpeedControl();
    EXPECT_GT(d.targetSpeed, d.speed);
    EXPECT_EQ(d.brake, 0.0f);
    EXPECT_GT(d.throttle, 0.9f);
  }
}

TEST_F(SpeedControlStep, UntouchedTargetsGiveFullThrottle) {
  d.speed = 30.0f;
  d.SpeedControl();
  EXPECT_EQ(d.throttle, 1.0f);
  EXPECT_EQ(d.brake, 0.0f);
}

TEST_F(SpeedControlStep, BrakeScaledByItsGripFactorOnlyAbove15) {
  struct Case {
    float speed;
    float brake;
  };
  // A target of 0 asks for the full 0.8. Up to 15 the factor of 0.5 is not applied; at 25 it
  // applies fully, giving 0.4. At 17.5 the result is 0.8 x 0.75 = 0.6, which fits a linear blend
  // between 15 and 20.
  for (const Case c : {Case{10.0f, 0.8f}, Case{15.0f, 0.8f}, Case{17.5f, 0.6f}, Case{25.0f, 0.4f}}) {
    SCOPED_TRACE(c.speed);
    d.speed = c.speed;
    d.targetSpeed = 0.0f;
    d.brakeGripFactor = 0.5f;
    d.speedMargin = 0.0f;
    d.throttle = 1.0f;
    d.brake = 0.0f;
    d.SpeedControl();
    EXPECT_EQ(d.throttle, 0.0f);
    EXPECT_NEAR(d.brake, c.brake, 1e-5f);
  }
}

TEST_F(SpeedControlStep, RearWheelspinCountsAboveTwelveOrWhileSpinning) {
  struct Case {
    float speed;
    std::int32_t spinCounter;
    std::int32_t counted;
  };
  // At 11 the slip is not counted unless the spin counter is already running; at 13 it is counted
  // regardless. A rear traction of 0.5 makes the wheels spin in all three cases.
  for (const Case c : {Case{11.0f, 0, 0}, Case{13.0f, 0, 1}, Case{11.0f, 5, 1}}) {
    SCOPED_TRACE(c.speed);
    car.rearTraction = 0.5f;
    d.speed = c.speed;
    d.spinCounter = c.spinCounter;
    d.tractionCounter = 0;
    d.limitFlag = 0;
    d.throttle = 1.0f;
    d.SpeedControl();
    EXPECT_EQ(d.tractionCounter, c.counted);
    EXPECT_EQ(d.limitFlag, c.counted);
    // The throttle falls towards the zero-torque point either way.
    EXPECT_LT(d.throttle, 1.0f);
  }
}

TEST_F(SpeedControlStep, MistakesOffRoadAndBadInputsLimitTheCommands) {
  struct Case {
    const char* name;
    float startThrottle, startBrake;
    bool throttleHalved, brakeHalved, offRoad;
    float throttle, brake;
  };
  const Case cases[] = {
      {"throttle halved", 1.0f, 0.0f, true, false, false, 0.5f, 0.0f},
      {"brake halved", 0.0f, 0.8f, false, true, false, 0.0f, 0.4f},
      {"off the road", 1.0f, 0.0f, false, false, true, 0.8f, 0.0f},
      {"not a number", NAN, NAN, false, false, false, 0.0f, 0.0f},
      {"out of range", 3.0f, -2.0f, false, false, false, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Below 15, so the grip factor does not scale the brake and 0.8 halves to exactly 0.4.
    d.speed = 10.0f;
    d.throttle = c.startThrottle;
    d.brake = c.startBrake;
    d.throttleCap = 1.0f;
    // The halving lasts while its end time is ahead of now, which is 10: an end of 11 is active
    // and -1 has long passed.
    d.throttleHalfUntil = c.throttleHalved ? d.now + 1.0f : -1.0f;
    d.brakeHalfUntil = c.brakeHalved ? d.now + 1.0f : -1.0f;
    d.onRoad = c.offRoad ? 0 : 1;
    d.SpeedControl();
    EXPECT_NEAR(d.throttle, c.throttle, 1e-5f);
    EXPECT_NEAR(d.brake, c.brake, 1e-5f);
  }
}

TEST_F(PedalDriver, GearsShiftByEngineSpeedTimerAndLine) {
  struct Case {
    const char* name;
    std::int32_t line, gear;
    float engine, timer, rearTraction;
    std::int32_t requested;  // -99: none
  };
  // The shift points are 7000 up and 3000 down. Spinning rear wheels hold back an upshift and a
  // running timer blocks the change. From reverse on a forward line the first step is to neutral,
  // whereas a reversing line asks for -1 straight from second gear.
  const Case cases[] = {
      {"up", 8, 3, 7500.0f, 0.0f, 1.0f, 4},
      {"top gear", 8, 6, 7500.0f, 0.0f, 1.0f, -99},
      {"rear spinning", 8, 3, 7500.0f, 0.0f, 0.7f, -99},
      {"down", 8, 3, 2000.0f, 0.0f, 1.0f, 2},
      {"first gear never down", 8, 1, 1000.0f, 0.0f, 1.0f, -99},
      {"timer running", 8, 3, 7500.0f, 0.05f, 1.0f, -99},
      {"neutral", 8, 0, 0.0f, 0.0f, 1.0f, 1},
      {"reverse on a forward line", 8, -1, 0.0f, 0.0f, 1.0f, 0},
      {"reversing line", 1, 2, 3000.0f, 0.0f, 1.0f, -1},
      {"already reversing", 3, -1, 3000.0f, 0.0f, 1.0f, -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.lineCode = c.line;
    car.gear = c.gear;
    car.engine = c.engine;
    car.timer = c.timer;
    car.rearTraction = c.rearTraction;
    car.requested = -99;
    d.ShiftGears();
    EXPECT_EQ(car.requested, c.requested);
  }
}

TEST_F(PedalDriver, LowerSpeedTargetNeverGoesBelowTheFloor) {
  struct Case {
    bool toTarget;
    float v;
    float target, limit;
  };
  d.minTargetSpeed = 5.0f;
  // The flag chooses which of the two speeds is lowered, and the other stays as it was. A target
  // of 2 is raised to the floor of 5, and a limit of 600 changes nothing because it is above the
  // present 500.
  for (const Case c : {Case{true, 20.0f, 20.0f, 500.0f}, Case{false, 30.0f, 999999.0f, 30.0f},
                       Case{true, 2.0f, 5.0f, 500.0f}, Case{false, 600.0f, 999999.0f, 500.0f}}) {
    SCOPED_TRACE(c.v);
    d.targetSpeed = 999999.0f;
    d.limitSpeed = 500.0f;
    d.LowerSpeedTarget(c.v, c.toTarget);
    EXPECT_EQ(d.targetSpeed, c.target);
    EXPECT_EQ(d.limitSpeed, c.limit);
  }
}

}  // namespace
