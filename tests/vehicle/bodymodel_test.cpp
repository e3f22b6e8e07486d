// The body model of computer-driven cars: the at-rest skip, passes, wheels
// in the air, shifting, wheel angles, a braked car on a slope, top speed,
// unusable parameters and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "bodysample.h"
#include "dynmanfixture.h"
#include "world/events/eventbuffer.h"

namespace {

// Runs the body model on slot 5's car with the sample parameters, starting 0.30 above the origin
// on flat ground. Most tests call the model's tick directly, without a session around it, and so
// decide exactly how many ticks pass.
class BodyModelTest : public DynManFixture {
 protected:
  void SetUp() override {
    DynManFixture::SetUp();
    FillSampleBody(Car());
    Car().position = {0.0f, 0.30f, 0.0f};
  }
  Vehicle& Car() { return SlotAt(5).vehicle; }
  void Run(Vehicle& car, float seconds) {
    // The model ticks 40 times a second. Adding a half before the cast rounds to the nearest tick,
    // so 0.175 s is 7 ticks even if the product falls just under 7.
    for (int tick = 0; tick < static_cast<int>(seconds * 40.0f + 0.5f); ++tick) car.UpdateBodyModel();
  }
  // Engine running in a gear, fuel in the tank.
  void Start(Vehicle& car, std::int32_t gear) {
    car.engineSpeed = car.body.params.idleSpeed;
    // The gear is written straight into the car, without a shift. It becomes the applied gear in a
    // later tick, so a test that needs it engaged runs one first.
    car.gear = gear;
    car.inputs = {0.0f, 0.0f, 0.0f};
  }

  PlaneGround flat;
  LinkRegistration<CarStateWorld> groundLink{flat};
};

// The ring cursor moves on by one per pass, which makes it the measure of whether the model ran.
// The long braked run lets the car settle first. Setting the moved flag wakes it for a tick of two
// passes, and that tick clears the flag again.
TEST_F(BodyModelTest, CarAtRestIsSkippedUntilSomethingMovesIt) {
  Vehicle& car = Car();
  car.inputs = {0.0f, 0.0f, 1.0f};
  Run(car, 20.0f);
  const Vector3 rested = car.position;
  const std::uint32_t ring = car.body.ringCursor;
  Run(car, 1.0f);
  EXPECT_EQ(car.body.ringCursor, ring) << "a car at rest runs no pass";
  EXPECT_EQ(car.position, rested);

  car.moved = true;
  car.UpdateBodyModel();
  EXPECT_EQ(car.body.ringCursor, ring + 2);
  EXPECT_FALSE(car.moved);
}

TEST_F(BodyModelTest, RotationAboveTheThresholdAddsAPass) {
  Vehicle& car = Car();
  car.passes = 3;
  // Both steps fill the same tick of 1/40 s: three passes of 1/120 or four of 1/160. The threshold
  // is a squared rate, so 0.4 rad/s (0.16) stays below 0.25 and 0.6 rad/s (0.36) goes above it.
  car.passStep = 1.0f / 120.0f;
  car.passStepPlusOne = 1.0f / 160.0f;
  car.rotationThresholdSquared = 0.25f;
  struct Case {
    float yawRate;
    std::uint32_t passes;
    float step;
  };
  for (const Case& c : {Case{0.4f, 3, 1.0f / 120.0f}, Case{0.6f, 4, 1.0f / 160.0f}}) {
    car.localAngularVelocity = {0.0f, c.yawRate, 0.0f};
    const std::uint32_t before = car.body.ringCursor;
    car.UpdateBodyModel();
    EXPECT_EQ(car.body.ringCursor - before, c.passes);
    EXPECT_FLOAT_EQ(car.passStepInUse, c.step);
    EXPECT_FLOAT_EQ(car.body.wheels[2].step, c.step);
  }
}

TEST_F(BodyModelTest, WheelInTheAirCarriesNothingAndTurnsOnlyByItsTorques) {
  struct Case {
    float brake;
    float spinAfter;
  };
  for (const Case& c : {Case{0.0f, -10.0f}, Case{1.0f, 0.0f}}) {
    Vehicle& car = Car();
    FillSampleBody(car);
    car.position = {0.0f, 50.0f, 0.0f};
    car.engineSpeed = car.body.params.idleSpeed;  // a running engine leaves the brake alone
    car.gear = 0;
    car.inputs = {0.0f, 0.0f, c.brake};
    // Without brake the spin must stay at exactly -10, so neither the ground nor the engine may
    // act on it in gear 0. With full brake it must end at 0 within the one tick, not swing past it
    // to the other direction.
    for (Vehicle::Wheel& wheel : car.wheels) wheel.spin = -10.0f;
    car.UpdateBodyModel();
    for (std::size_t w = 0; w < 4; ++w) {
      EXPECT_EQ(car.body.wheels[w].load, 0.0f);
      EXPECT_TRUE(car.body.wheels[w].appliedForce.IsZero());
      EXPECT_FALSE(car.wheels[w].grounded);
      EXPECT_FLOAT_EQ(car.wheels[w].spin, c.spinAfter) << "brake " << c.brake;
    }
  }
}

TEST_F(BodyModelTest, DownshiftEngagesAfterTheShiftTime) {
  Vehicle& car = Car();
  Start(car, 3);
  car.SetForwardSpeed(15.0f);
  car.gear = 3;
  car.engineSpeed = 300.0f;
  // One tick makes the directly written gear the applied one, so the request that follows is a
  // true shift from third to second.
  car.UpdateBodyModel();
  ASSERT_EQ(car.appliedGear, 3);
  car.RequestGear(2);
  Run(car, 0.175f);
  EXPECT_EQ(car.appliedGear, 3) << "still in third within the shift";
  EXPECT_GT(car.body.throttle, 0.0f) << "the throttle brings the engine to second's speed";
  // Seven ticks were still within the shift; two more, 0.225 s in all, must be past its end. The
  // pair brackets the shift time without naming it.
  Run(car, 0.05f);
  EXPECT_EQ(car.appliedGear, 2);
  EXPECT_FLOAT_EQ(car.gearRatioInUse, car.body.params.gearRatios[2]);
}

TEST_F(BodyModelTest, LargeWheelAngleWraps) {
  Vehicle& car = Car();
  car.position = {0.0f, 50.0f, 0.0f};
  car.engineSpeed = car.body.params.idleSpeed;
  car.inputs = {0.0f, 0.0f, 0.0f};
  // Nine full turns are 56.549 rad, so 60 rad must come back as about 3.451. In the air with no
  // spin, nothing else changes the angle.
  car.wheels[0].rotation = 60.0f;
  car.UpdateBodyModel();
  EXPECT_NEAR(car.wheels[0].rotation, std::fmod(60.0f, 2.0f * std::numbers::pi_v<float>), 1e-5f);
  EXPECT_FLOAT_EQ(car.wheels[1].rotation, 0.0f);
}

TEST_F(BodyModelTest, BrakedCarHoldsOnASlope) {
  PlaneGround slope(0.1f);
  // The fixture's flat ground is still registered; the test relies on this later registration
  // being the one the car finds.
  LinkRegistration<CarStateWorld> slopeLink{slope};
  Vehicle& car = Car();
  car.inputs = {0.0f, 0.0f, 1.0f};
  Run(car, 5.0f);
  const Vector3 settled = car.position;
  Run(car, 60.0f);
  EXPECT_LT((car.position - settled).Length(), 0.01f);
  float load = 0.0f;
  for (const BodyWheelState& wheel : car.body.wheels) load += wheel.load;
  // With a slope of 0.1 the load square to the ground is the weight divided by sqrt(1 + 0.1 *
  // 0.1), about 99.5 percent of it.
  EXPECT_NEAR(load, car.mass * 9.81f / std::sqrt(1.01f), 0.02f * car.mass * 9.81f);
}

// After 150 s at full throttle the car should no longer gain speed, so the drive force at the rear
// wheels must equal air drag plus rolling resistance. The test works out both sides from the
// model's state and allows 2 percent between them.
TEST_F(BodyModelTest, FullThrottleLevelsOffWhereDriveMeetsDrag) {
  Vehicle& car = Car();
  Start(car, 1);
  car.inputs.throttle = 1.0f;
  for (int tick = 0; tick < 40 * 150; ++tick) {
    // The shift timer is checked so that no new request is made while a shift is still running.
    if (car.engineSpeed > 800.0f && car.gear < car.body.params.forwardGears && car.body.shiftTimer <= 0.0f)
      car.RequestGear(car.gear + 1);
    car.UpdateBodyModel();
  }
  ASSERT_EQ(car.appliedGear, 6);
  // Forward is negative z.
  const float v = -car.localVelocity.z;
  ASSERT_GT(v, 40.0f);
  float radius = 0.0f;
  float rolling = 0.0f;
  for (std::size_t w = 0; w < 4; ++w) {
    rolling += car.body.params.wheels[w].rollingResistance * car.body.wheels[w].load / car.wheels[w].radius;
    // Wheels 2 and 3 are the rear, driven pair; half of each radius adds up to their mean.
    if (w >= 2) radius += 0.5f * car.wheels[w].radius;
  }
  const float drive = car.body.engineTorque * car.gearRatioInUse / radius;
  const float drag = car.body.params.dragCoefficient * v * v + rolling;
  EXPECT_NEAR(drive, drag, 0.02f * drag);
}

TEST_F(BodyModelTest, UnusableMassOrInertiaIsTracedAndNotRun) {
  struct Case {
    float mass;
    float inertia;
  };
  // NAN is a case of its own because every ordered comparison with it is false: a check for values
  // at or below zero would let it through.
  for (const Case& c : {Case{0.0f, 1000.0f}, Case{1000.0f, -1.0f}, Case{1000.0f, NAN}}) {
    Vehicle& car = Car();
    FillSampleBody(car);
    car.mass = c.mass;
    car.body.params.inertia[1] = c.inertia;
    EXPECT_FALSE(car.PrepareBodyModel());
    const Vector3 before = car.position;
    car.UpdateBodyModel();
    EXPECT_EQ(car.position, before);
  }
}

// Unlike the tests above, this one goes through the car's ordinary update. Control kind 1 must
// lead to the body model, so the fixture's recorder counts no tick while the car starts to fall.
TEST_F(BodyModelTest, ControlKindOneTicksTheBodyModel) {
  Use(5, 1);
  Vehicle& car = Car();
  FillSampleBody(car);
  car.position = {0.0f, 1.0f, 0.0f};
  car.Update(1.0 / 40.0);
  EXPECT_EQ(parts.bodyTicks, 0);
  EXPECT_LT(car.worldVelocity.y, 0.0f) << "the car falls towards the ground";
}

// 20 cars driving scripted laps of a ring on flat ground; the hash of their
// states after 60 s.
std::uint64_t RingRunHash(DynMan& dynMan) {
  std::uint64_t hash = 1469598103934665603ull;
  // Hashes the raw bytes in order, so a difference in a single bit shows, even between 0 and -0.
  // The multiplication wraps modulo 2 to the 64th by design.
  const auto mix = [&hash](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  for (std::int32_t id = 0; id < 20; ++id) {
    Vehicle& car = dynMan.GetSlot(id)->vehicle;
    // The caller runs this twice on the same cars, so anything left from the first run would
    // change the second hash.
    car.Reset();
    FillSampleBody(car);
    // The cars stand 18 degrees apart on a circle of radius 200; car 5, at 90 degrees, starts at x
    // = 0, z = 200.
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(id) / 20.0f;
    car.position = {200.0f * std::cos(angle), 0.30f, 200.0f * std::sin(angle)};
    car.engineSpeed = 100.0f;
    car.gear = 1;
  }
  for (int tick = 0; tick < 40 * 60; ++tick) {
    for (std::int32_t id = 0; id < 20; ++id) {
      Vehicle& car = dynMan.GetSlot(id)->vehicle;
      // Each car follows the script 7 ticks ahead of the one before it, so they do not all steer
      // alike. The brake is half on for 40 of every 400 ticks, one second in ten.
      const float t = static_cast<float>(tick + 7 * id) / 40.0f;
      car.inputs = {0.3f * std::sin(0.5f * t), 0.7f + 0.3f * std::sin(t), tick % 400 < 40 ? 0.5f : 0.0f};
      if (car.engineSpeed > 750.0f && car.gear < 6 && car.body.shiftTimer <= 0.0f) car.RequestGear(car.gear + 1);
      car.UpdateBodyModel();
    }
  }
  for (std::int32_t id = 0; id < 20; ++id) {
    const Vehicle& car = dynMan.GetSlot(id)->vehicle;
    // The fields are hashed one by one and not as a whole car, which keeps pointers and padding
    // bytes out of the result.
    mix(&car.position, sizeof car.position);
    mix(&car.worldVelocity, sizeof car.worldVelocity);
    mix(&car.orientation, sizeof car.orientation);
    mix(&car.engineSpeed, sizeof car.engineSpeed);
    for (const Vehicle::Wheel& wheel : car.wheels) mix(&wheel.spin, sizeof wheel.spin);
  }
  return hash;
}

// The hash every build must reach: a change of compiler, flags or libm that
// moves a single bit of the run shows here. Update it only for a deliberate
// change of the body model.
constexpr std::uint64_t kRingRunHash = 0xe5ca4277df886327ull;

TEST_F(BodyModelTest, RingRunRepeatsBitForBit) {
  const std::uint64_t first = RingRunHash(dynMan);
  // The second run is compared first: if the two differ, state has leaked from one run into the
  // next, and the fixed hash says nothing yet.
  EXPECT_EQ(RingRunHash(dynMan), first);
  EXPECT_EQ(first, kRingRunHash) << std::hex << "0x" << first;
  const Vehicle& car = SlotAt(3).vehicle;
  // A hash would repeat just as well for cars that stand still or have run off to NaN, so one car
  // is checked for finite places and real speed.
  EXPECT_TRUE(std::isfinite(car.position.x) && std::isfinite(car.position.z));
  EXPECT_GT(car.Speed(), 5.0f);
}

}  // namespace

namespace {

// The starter needs 0.5 s. After 0.4 s the engine still stands, and after 0.6 s it idles. A
// request for another state in between is dropped, and switching off also clears the starter's
// timer.
TEST_F(BodyModelTest, StarterBringsAStoppedEngineToIdle) {
  Vehicle& car = Car();
  car.body.params.starterTime = 0.5f;
  car.inputs = {0.0f, 0.0f, 1.0f};
  Run(car, 1.0f);
  ASSERT_EQ(car.engineSpeed, 0.0f);
  car.SetEngineState(1);
  EXPECT_TRUE(car.engineState.started);
  car.SetEngineState(2);
  EXPECT_EQ(car.engineState.requested, 1) << "no request while the starter runs";
  Run(car, 0.4f);
  EXPECT_EQ(car.engineSpeed, 0.0f);
  Run(car, 0.2f);
  EXPECT_FLOAT_EQ(car.engineSpeed, car.body.params.idleSpeed);
  car.SetEngineState(0);
  EXPECT_EQ(car.engineState.current, 0);
  EXPECT_EQ(car.starterTimer, 0.0f);
}

}  // namespace

namespace {

TEST_F(BodyModelTest, StoppingARevvingEngineSendsOneEventPerInterval) {
  EventBuffer events;
  LinkRegistration<EventBuffer> eventsLink{events};
  Vehicle& car = Car();
  car.lastUpdateTime = 10.0;
  // Both attempts happen at the same update time of 10 s, with the running state and revs put back
  // before each, so only the interval can hold the second event back.
  for (int attempt = 0; attempt < 2; ++attempt) {
    car.engineState.current = 2;
    car.engineSpeed = 0.8f * car.body.params.revLimit;
    car.inputs.throttle = 1.0f;
    car.SetEngineState(1);
  }
  ASSERT_EQ(events.Count(), 1) << "the second within 2.5 s sends nothing";
  const VehicleMessage& record = events.Record(0);
  EXPECT_EQ(record.header, VehicleMessage::MakeHeader(1, 0, 0, 0, SlotAt(5).Id(), game.sessionType));
  // The mask keeps the top three bits of the header, where the first argument of MakeHeader, 1,
  // must stand.
  EXPECT_EQ(record.header & 0xE0000000u, 0x20000000u);
  EXPECT_FLOAT_EQ(record.time, 10.0f);
  // 2.6 s after the first event, just past the interval of 2.5 s.
  car.lastUpdateTime = 12.6;
  car.engineState.current = 2;
  car.SetEngineState(1);
  EXPECT_EQ(events.Count(), 2);
}

}  // namespace
