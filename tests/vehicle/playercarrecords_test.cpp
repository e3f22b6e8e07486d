// The player car's damage and its records: bent and reset wheels, the pit
// repair's remainder, skid levels, the 120-byte wear record with its
// encodings and round trip to a second car, and the data log's sample.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "foundation/base/random.h"
#include "foundation/messages/wearstaterecord.h"
#include "contentfolder.h"
#include "physics/modelbar.h"
#include "physics/modelhinge.h"
#include "physics/modeljoint.h"
#include "physics/rigidbody.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/playercar/playercarfeedback.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/playercar/careffectrecord.h"
#include "vehicle/slots/slot.h"
#include "vehicle/slots/slotrules.h"
#include "playercarrig.h"
#include "tempfolder.h"
#include "testtrace.h"

namespace {

// Checks the player car's damage, wear records and readings, mostly by writing the car's state
// directly, calling one operation and comparing the result. The plain cases pin down record
// encodings, skid levels and the axis curve search without a car. The fixture's tests load the
// rig's car, bend or detach wheels, wear its brakes and body, and pack its wear into bytes that a
// freshly loaded car then takes over. Bends draw from the random table, which is why the fixture
// fills it with fixed seeds.
constexpr double kFiveDegrees = 0.08726646259971647;
// The limit of each misalignment angle, in radians; one bend of 1.0 moves an angle by at most
// kFiveDegrees.
constexpr double kTenDegrees = 0.17453292519943295;

TEST(PlayerCarRecordCases, FieldsPackByTheirEncodings) {
  using R = WearStateRecord;
  EXPECT_EQ(R::PackTyreTemperature(1000.5), 65535);
  EXPECT_EQ(R::PackTyreTemperature(359.86), 27397);
  EXPECT_EQ(R::PackTyreTemperature(-200.0), 0);
  // C++ leaves the conversion of a NaN to an integer undefined, so the packer has to settle on a
  // value itself.
  EXPECT_EQ(R::PackTyreTemperature(NAN), 0);
  EXPECT_EQ(R::PackBend(0.0), 0) << "not round(0.1 x 59577.27)";
  // The scale starts at -0.1: (-0.05 + 0.1) x 59577.27 = 2978.9, rounded to 2979.
  EXPECT_EQ(R::PackBend(-0.05), 2979);
  EXPECT_EQ(R::PackBend(2.0), 65535);
  EXPECT_EQ(R::PackTread(0.5), 32768) << "32767.5 rounds to even";
  EXPECT_EQ(R::PackThickness(0.028), 18350);
  EXPECT_EQ(R::PackBrakeTemperature(293.16), 5052);
  // A double this large does not fit a float; it is cut to the largest finite float instead of
  // becoming infinite, which Decode would refuse.
  EXPECT_EQ(R::PackEngineLife(std::numeric_limits<double>::max()), 3.4028235e38f);
  EXPECT_NEAR(R::UnpackTyreTemperature(27397), 359.86, 0.02);
  // The code for an unbent wheel unpacks to -0.1, not to zero, so whoever reads a record has to
  // tell code 0 apart before using this value.
  EXPECT_NEAR(R::UnpackBend(0), -0.1, 1e-7);
}

TEST(PlayerCarRecordCases, OnlyWholeFiniteRecordsDecode) {
  WearStateRecord good;
  good.fuel = 40.0f;
  good.wheels[2].tyreFailed = 1;
  const auto bytes = good.Encode();
  ASSERT_EQ(bytes.size(), 120u);
  WearStateRecord out;
  ASSERT_TRUE(WearStateRecord::Decode(bytes, out));
  EXPECT_EQ(out.fuel, 40.0f);
  EXPECT_EQ(out.wheels[2].tyreFailed, 1);
  struct Case {
    const char* name;
    std::size_t size;
    std::size_t at;  // a byte changed, or size for none
    std::uint8_t value;
  };
  const Case cases[] = {{"short", 119, 119, 0}, {"oversized", 121, 121, 0}, {"flag 2", 120, 2, 2},
                        {"NaN fuel", 120, 87, 0x7f}, {"infinite life", 120, 119, 0x7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> v(bytes.begin(), bytes.end());
    v.resize(c.size, 0);
    if (c.at < v.size()) v[c.at] = c.value;
    // Byte 87 is the top byte of the little-endian fuel: 0x7f above 0xc0 makes a NaN. For the
    // engine life the next line replaces the lower bytes, giving 0x7f800000, which is infinity.
    if (c.at == 87 || c.at == 119) v[c.at - 1] = 0xc0;  // exponent all ones, fraction non-zero
    if (c.at == 119) v[c.at - 1] = 0x80, v[c.at - 2] = 0, v[c.at - 3] = 0;
    WearStateRecord refused;
    EXPECT_FALSE(WearStateRecord::Decode(v, refused));
  }
}

TEST(PlayerCarRecordCases, SkidLevelsFollowGripUsage) {
  struct Case {
    double usage, friction, skid, soft;
  };
  // Less grip usage means more skid: 1.0 gives none, 0.25 only a soft skid of 0.2, 0.0 both in
  // full. Without friction even usage 0.0 gives no skid.
  const Case cases[] = {{0.25, 1.0, 0.0, 0.2}, {1.0, 1.0, 0.0, 0.0}, {0.0, 1.0, 1.0, 1.0}, {0.0, 0.0, 0.0, 0.0}};
  for (const Case& c : cases) {
    const WheelSkid s = SkidLevels(c.usage, c.friction);
    EXPECT_NEAR(s.skid, c.skid, 1e-6) << c.usage;
    EXPECT_NEAR(s.softSkid, c.soft, 1e-6) << c.usage;
  }
}

class PlayerCarDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    randomSource.Fill(7, 7);
    ASSERT_TRUE(rig.built);
    ASSERT_TRUE(rig.Load());
  }
  TempFolder folder;
  ScopedTestTrace log{folder.folder()};
  PlayerCarRig rig;
};

TEST_F(PlayerCarDamageTest, BendsStayWithinTheirLimitsAndResetToNominal) {
  HDVehicle& car = rig.car;
  for (int wheel = 0; wheel < 4; ++wheel) {
    SCOPED_TRACE(wheel);
    HDWheel& w = car.wheels[static_cast<std::size_t>(wheel)];
    // A positive amount bends the wheel further, in directions drawn from the random table; a
    // negative one straightens it.
    car.BendWheel(wheel, 1.0);
    EXPECT_LE(std::fabs(w.misalignment.y), kFiveDegrees + 1e-12);
    EXPECT_LE(std::fabs(w.misalignment.z), kFiveDegrees + 1e-12);
    EXPECT_NEAR(w.bend, kFiveDegrees, 1e-12);
    for (int k = 0; k < 6; ++k) car.BendWheel(wheel, 1.0);
    EXPECT_LE(std::fabs(w.misalignment.y), kTenDegrees);
    EXPECT_LE(std::fabs(w.misalignment.z), kTenDegrees);
    // Bent straight in camber twice: the second reaches the limit, a third
    // goes no further.
    car.BendWheel(wheel, -1.0);
    const std::array<float, 256> unit = randomSource.unit;
    // With every draw at zero the whole bend goes into z, so the angle can be traced: five
    // degrees, ten, and still exactly ten.
    randomSource.unit.fill(0.0f);
    car.BendWheel(wheel, 1.0);
    EXPECT_NEAR(w.misalignment.z, kFiveDegrees, 1e-12);
    car.BendWheel(wheel, 1.0);
    EXPECT_NEAR(w.misalignment.z, kTenDegrees, 1e-12);
    car.BendWheel(wheel, 1.0);
    EXPECT_EQ(w.misalignment.z, kTenDegrees);
    randomSource.unit = unit;
    EXPECT_DOUBLE_EQ(car.GetSuspensionDamage(), 1.0);
    car.BendWheel(wheel, -1.0);
    EXPECT_EQ(w.misaligned, 0);
    EXPECT_EQ(w.bend, 0.0);
    EXPECT_EQ(w.misalignment.y, 0.0);
  }
  EXPECT_EQ(car.GetSuspensionDamage(), 0.0);
  car.BendWheel(2, 0.2);
  // The factor makes ten degrees a damage of 1.0; a bend of 0.2 is one degree, 0.01745 rad, and
  // gives 0.1.
  EXPECT_NEAR(car.GetSuspensionDamage(), std::min(1.0, 0.2 * kFiveDegrees * 5.729577951308232), 1e-12);
}

TEST_F(PlayerCarDamageTest, AReattachedWheelIsBackAtItsNominalPoint) {
  HDVehicle& car = rig.car;
  const int wheel = 0;
  HDWheel& w = car.wheels[wheel];
  const Vector3d nominal = w.nominalWheelPoint;
  // Checks every bar at the spindle and returns their number, so that the caller can rule out a
  // check that passed because no bar was found.
  const auto spindleBars = [&](bool off) {
    int count = 0;
    for (const ModelBar& bar : car.model.bars)
      if (bar.Joins(w.spindleBody)) {
        ++count;
        EXPECT_EQ(bar.IsSwitchedOff(), off) << bar.name;
      }
    return count;
  };
  ASSERT_NE(w.spindleBody, nullptr);
  car.BendWheel(wheel, 1.5);
  car.SetWheelDetached(wheel, 1);
  EXPECT_EQ(w.detached, 1);
  EXPECT_GT(spindleBars(true), 0);
  // Moves and turns the car while the wheel is off; the wheel has to come back relative to the
  // chassis, not to where it was lost.
  car.PlaceAt({4.0, rig.LowestTyreDrop() + 0.005, -30.0}, {0.0, 0.3, 0.0});
  for (int k = 0; k < 20; ++k) car.PhysicsStep(car.time + 1.0 / 360.0);

  car.SetWheelDetached(wheel, 0);
  EXPECT_EQ(w.detached, 0);
  spindleBars(false);
  // The transposed rotation turns the world offset back into chassis axes, where it can be
  // compared with the nominal point whatever the car's place and heading.
  const Vector3d local = car.chassis->orientation.TransformTransposed(w.wheelBody->position - car.chassis->position);
  EXPECT_NEAR(local.x, nominal.x, 1e-9);
  EXPECT_NEAR(local.y, nominal.y, 1e-9);
  EXPECT_NEAR(local.z, nominal.z, 1e-9);
  EXPECT_EQ(w.bend, 0.0);
  EXPECT_EQ(w.misalignment.y, w.nominalMisalignment.y);
  EXPECT_EQ(w.misalignment.z, w.nominalMisalignment.z);
  // Back on, the car drives on it: a few steps keep the state finite.
  for (int k = 0; k < 36; ++k) car.PhysicsStep(car.time + 1.0 / 360.0);
  EXPECT_TRUE(std::isfinite(w.wheelBody->position.y));
}

TEST_F(PlayerCarDamageTest, ABentWheelsHubFollowsItsNewAlignment) {
  HDVehicle& car = rig.car;
  for (int wheel = 0; wheel < 4; ++wheel) {
    SCOPED_TRACE(wheel);
    const HDWheel& w = car.wheels[static_cast<std::size_t>(wheel)];
    car.BendWheel(wheel, 1.5);
    // Each hinge of the carrier now holds the bent wheel where it is: its
    // axis seen from both bodies is one direction.
    int hinges = 0;
    for (const ModelHinge& hinge : car.model.hinges) {
      if (!hinge.Joins(w.wheelBody)) continue;
      ++hinges;
      // Each body keeps the axis in its own coordinates, so both are turned into world axes first.
      // If a bend moved the wheel without re-seating the hinge, the two would differ and the next
      // step would start from a violated constraint.
      const Vector3d a = hinge.positiveBody->orientation.Transform(hinge.positiveAttachment->bodyAxis);
      const Vector3d b = hinge.negativeBody->orientation.Transform(hinge.negativeAttachment->bodyAxis);
      EXPECT_NEAR((a - b).Length(), 0.0, 1e-9) << hinge.name;
    }
    EXPECT_GT(hinges, 0);
    for (const ModelJoint& joint : car.model.joints) {
      if (!joint.Joins(w.wheelBody)) continue;
      // For a joint it is the shared point that has to coincide, which takes the bodies' positions
      // as well as their rotations.
      const Vector3d a = joint.positiveBody->position + joint.positiveBody->orientation.Transform(joint.positiveAttachment->bodyPoint);
      const Vector3d b = joint.negativeBody->position + joint.negativeBody->orientation.Transform(joint.negativeAttachment->bodyPoint);
      EXPECT_NEAR((a - b).Length(), 0.0, 1e-9) << joint.name;
    }
  }
  for (int k = 0; k < 72; ++k) car.PhysicsStep(car.time + 1.0 / 360.0);
  for (const HDWheel& w : car.wheels) EXPECT_TRUE(std::isfinite(w.wheelBody->position.y));
}

// Race control as the car's damage reaches it: the repair level the crew
// plans and the raises it is asked for.
class RepairOrders : public VehicleRaceControl {
 public:
  std::int32_t PendingRepairLevel(const Slot&) override { return pending; }
  void RaiseRepairLevel(Slot&, std::int32_t level) override { raised.push_back(level); }
  // Set by the test before each act; raised collects the car's calls in order and is not cleared
  // between cases.
  std::int32_t pending = 0;
  std::vector<std::int32_t> raised;
};

TEST_F(PlayerCarDamageTest, BentSuspensionAndWornBrakesRetireTheCarInItsSlot) {
  RepairOrders orders;
  LinkRegistration<VehicleRaceControl> ordersLink{orders};
  DynMan dynMan;
  dynMan.Enter();
  Slot& slot = *dynMan.GetSlot(3);
  slot.preparedDefinition = ContentFolder() + PlayerCarRig::kCarFolder + "A9GT.hdv";
  ASSERT_TRUE(rig.car.LoadPhysics(slot));
  HDVehicle& car = rig.car;
  ASSERT_EQ(car.owner, &slot.vehicle);
  std::int32_t& reason = slot.Rules().dnfReason;
  const auto wearThroughBrake = [&](int wheel) {
    HDWheel& w = car.wheels[static_cast<std::size_t>(wheel)];
    // A hair above the failure thickness, so with this torque and spin a single update wears the
    // disc through.
    w.discThickness = w.brake.failureThickness + 1e-9;
    w.brake.excessTorque = 2000.0;
    w.spin = 50.0;
    w.UpdateBrake(1.0 / 360.0, nullptr, {});
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    std::int32_t pending;
    std::int32_t reason;
    std::size_t raises;
  };
  // The rows build on each other and cannot be reordered. A bend of 0.1 is 0.0087 rad, so the
  // second one on wheel 0 makes 0.0175 and crosses 0.015: reason 4 is set and the pending level 2
  // raised once. A worn brake sets reason 5, which straightening a wheel does not clear.
  const Case cases[] = {
      {"a slight bend", [&] { car.BendWheel(0, 0.1); }, 0, 0, 0},
      {"bent beyond 0.015 rad", [&] { car.BendWheel(0, 0.1); }, 2, 4, 1},
      {"another bend keeps the reason", [&] { car.BendWheel(1, 1.0); }, 1, 4, 1},
      {"resetting clears the suspension", [&] { car.BendWheel(0, -1.0); }, 0, 0, 1},
      {"a brake worn through", [&] { wearThroughBrake(2); }, 0, 5, 1},
      {"a reset leaves the brakes' reason", [&] { car.BendWheel(1, -1.0); }, 0, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orders.pending = c.pending;
    c.act();
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(orders.raised.size(), c.raises);
  }
  EXPECT_EQ(orders.raised.front(), 2);
}

TEST_F(PlayerCarDamageTest, TheEffectsShowSkidsAndEngineSmoke) {
  HDVehicle& car = rig.car;
  car.SetRollingState({0.0, 0.0, -12.0});
  // The values below are written after the step, so that the physics does not replace them before
  // the effects are read.
  car.PhysicsStep(1.0 / 360.0);
  car.wheels[0].gripUsage = 0.25;
  car.wheels[0].maxFriction = 4000.0;
  car.wheels[0].load = 3000.0;
  car.wheels[1].load = 0.0;  // in the air
  car.wheels[1].gripUsage = 0.0;
  // The negative level is scaled by the load: 0.5 x full throttle x half the rev limit = 0.25 of
  // white smoke. The positive 0.3 shows as it is.
  car.engine.failureLevels = {-0.5, 0.3, 0.0};
  car.controls.throttle = 1.0;
  car.engineSpeed = 0.5 * car.engine.revLimit;
  CarEffectRecord effects;
  // A leftover from an earlier frame; the wheel in the air has to clear it, not just leave it
  // alone.
  effects.wheels[1].skidIntensity = 1.0f;
  car.EmitWheelEffects(effects, true);
  const WheelEffectState& sliding = effects.wheels[0];
  EXPECT_NEAR(sliding.softSkidIntensity, 0.2f, 1e-6f);
  EXPECT_EQ(sliding.dirtAmount, sliding.softSkidIntensity);
  EXPECT_EQ(sliding.skidIntensity, 0.0f);
  EXPECT_NEAR(sliding.dustAmount, car.chassis->velocity.Length() - 2.0, 1e-4);
  const WheelEffectState& flying = effects.wheels[1];
  EXPECT_EQ(flying.skidIntensity, 0.0f);
  EXPECT_EQ(flying.softSkidIntensity, 0.0f);
  EXPECT_EQ(flying.dustAmount, 0.0f);
  // A negative failure level shows in proportion to the load.
  EXPECT_NEAR(effects.engine.white.amount, 0.25f, 1e-6f);
  EXPECT_NEAR(effects.engine.black.amount, 0.3f, 1e-6f);
  EXPECT_EQ(effects.engine.flames.amount, 0.0f);
  // Without failures or hot oil there is no smoke.
  car.engine.failureLevels = {};
  car.oilTemperature = car.engine.oilSmokeThreshold - 1.0;
  car.EmitWheelEffects(effects, true);
  EXPECT_EQ(effects.engine.white.amount, 0.0f);
  EXPECT_EQ(effects.engine.black.amount, 0.0f);
  // Oil above its smoke threshold puffs white smoke.
  car.oilTemperature = car.engine.oilSmokeThreshold + 10.0;
  car.EmitWheelEffects(effects, true);
  EXPECT_GE(effects.engine.white.amount, 0.1f);
}

TEST_F(PlayerCarDamageTest, APitRepairLeavesSomeBodyAndDiffuserDamage) {
  HDVehicle& car = rig.car;
  const AeroState before = car.aero;
  // Fifty full hits, so that what remains after the repair is held by the repair's own limits and
  // not by light damage.
  for (int k = 0; k < 50; ++k) {
    car.DamageFrontWing(1.0);
    car.DamageRearWing(1.0);
    car.DamageBody(1.0);
    car.DamageDiffuser(1.0);
  }
  car.RepairAero(true);
  EXPECT_EQ(car.aero.frontWing.lift[0], before.frontWing.lift[0]);
  EXPECT_EQ(car.aero.rearWing.drag[0], before.rearWing.drag[0]);
  EXPECT_LE(car.aero.bodyLiftBase - before.bodyLiftBase, 0.15 + 1e-12);
  EXPECT_GE(car.aero.bodyLiftBase, before.bodyLiftBase);
  EXPECT_LE(car.aero.bodyDragBase - before.bodyDragBase, 0.12 + 1e-12);
  EXPECT_LE(std::fabs(car.aero.DiffuserBase[0] - before.DiffuserBase[0]), 0.25 + 1e-12);
}

TEST_F(PlayerCarDamageTest, AWearRecordCarriesWearAndDamageToASecondCar) {
  HDVehicle& car = rig.car;
  car.wheels[0].treadTemperature = {360.0, 372.5, 381.0};
  car.wheels[0].tyre.innerAir = 345.0;
  car.wheels[1].tyre.tread = 0.61;
  car.wheels[2].brakeTemperature = 812.0;
  car.wheels[2].discThickness = 0.0231;
  car.wheels[3].tyre.failed = 1;
  car.SetWheelDetached(3, 1);
  car.BendWheel(1, 0.1);
  car.engine.fuel = 37.5;
  car.engine.life = std::numeric_limits<double>::max();
  car.DamageBody(0.3);
  WearStateRecord record;
  car.PackWearState(record);
  const auto bytes = record.Encode();
  // Copied because Load below refills the same rig.car; a reference would compare the second car
  // with itself.
  const HDVehicleFields sent = car;

  ASSERT_TRUE(rig.Load());
  ASSERT_TRUE(rig.car.ApplyDamageState(bytes));
  const HDVehicle& second = rig.car;
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const HDWheel& a = sent.wheels[i];
    const HDWheel& b = second.wheels[i];
    // The record packs these values into 16 bits, so they come back within a small step of their
    // scale and not exactly.
    for (std::size_t z = 0; z < 3; ++z) EXPECT_NEAR(b.treadTemperature[z], a.treadTemperature[z], 0.01);
    EXPECT_NEAR(b.tyre.innerAir, a.tyre.innerAir, 0.01);
    EXPECT_NEAR(b.tyre.tread, a.tyre.tread, 1e-5);
    EXPECT_NEAR(b.brakeTemperature, a.brakeTemperature, 0.05);
    EXPECT_NEAR(b.discThickness, a.discThickness, 1e-6);
    EXPECT_NEAR(b.brake.failureThickness, a.brake.failureThickness, 1e-6);
    EXPECT_EQ(b.tyre.failed, a.tyre.failed);
    EXPECT_NEAR(b.bend, a.bend, 1e-4);
  }
  // The lost wheel is off the second car too, its suspension let go.
  EXPECT_EQ(second.wheels[3].detached, 1);
  const RigidBody* spindle = second.wheels[3].spindleBody;
  ASSERT_NE(spindle, nullptr);
  int bars = 0;
  for (const ModelBar& bar : second.model.bars)
    if (bar.Joins(spindle)) {
      ++bars;
      EXPECT_TRUE(bar.IsSwitchedOff()) << bar.name;
    }
  EXPECT_GT(bars, 0);
  // 37.5 is exact in a float, so the fuel returns unchanged; the engine life comes back as the
  // largest float, not the largest double that was sent.
  EXPECT_EQ(second.engine.fuel, 37.5);
  EXPECT_EQ(second.engine.life, 3.4028234663852886e38);
  EXPECT_FLOAT_EQ(static_cast<float>(second.aero.bodyLiftBase), static_cast<float>(sent.aero.bodyLiftBase));
}

TEST_F(PlayerCarDamageTest, AWearRecordOutOfRangeIsRefusedWhole) {
  WearStateRecord record;
  rig.car.PackWearState(record);
  struct Case {
    const char* name;
    float fuel, life;
  };
  for (const Case& c : {Case{"negative fuel", -1.0f, 10.0f}, Case{"beyond the tank", 1e6f, 10.0f},
                        Case{"negative life", 10.0f, -5.0f}}) {
    SCOPED_TRACE(c.name);
    WearStateRecord bad = record;
    bad.fuel = c.fuel;
    bad.engineLife = c.life;
    // Differs from the car's tread of 1.0, so it would show if the wheels were taken over before
    // the fuel and life had been checked.
    bad.wheels[0].remaining = 0;
    const double fuel = rig.car.engine.fuel;
    EXPECT_FALSE(rig.car.ApplyDamageState(bad.Encode()));
    EXPECT_EQ(rig.car.engine.fuel, fuel);
    EXPECT_EQ(rig.car.wheels[0].tyre.tread, 1.0) << "nothing of the record was taken";
  }
}

TEST_F(PlayerCarDamageTest, TheDataLogSampleIs228BytesOfTheCarsState) {
  for (int i = 1; i <= 360; ++i) rig.car.PhysicsStep(i / 360.0);
  DataLogSample sample;
  rig.car.FillDataLogSample(sample);
  EXPECT_EQ(sample.Encode().size(), 228u);
  for (float v : sample.values) EXPECT_TRUE(std::isfinite(v));
  EXPECT_FLOAT_EQ(sample.values[0], 1.0f);
  EXPECT_FLOAT_EQ(sample.values[3], static_cast<float>(rig.car.chassis->position.z));
  // Wheel blocks start at 18 and hold 9 values each, so this is value 7 of wheel 1, at 34; after
  // four blocks, at 18 + 36 = 54, comes the gear.
  EXPECT_FLOAT_EQ(sample.values[18 + 9 + 7], static_cast<float>(rig.car.wheels[1].tyre.tread));
  EXPECT_FLOAT_EQ(sample.values[54], static_cast<float>(rig.car.engine.gear));
}

}  // namespace

TEST(PlayerCarFeedbackCases, TheAxisBisectionEndsWithinItsTolerance) {
  struct Case {
    const char* name;
    std::function<double(double)> curve;
    double target, position, tolerance;
  };
  // A target the curve never reaches ends at the upper end, 1.0, a NaN target gives exactly 0.0,
  // and a curve of NaN ends at -1.0. Each of them has to return instead of searching on.
  const Case cases[] = {
      {"straight", [](double p) { return p; }, 0.5, 0.5, 0.02},
      {"cubic", [](double p) { return p * p * p; }, 0.125, 0.5, 0.02},
      {"never reached", [](double) { return 0.0; }, 1.0, 1.0, 0.02},
      {"not a number", [](double p) { return p; }, std::nan(""), 0.0, 0.0},
      {"a curve of NaN", [](double) { return std::nan(""); }, 0.3, -1.0, 0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(BisectAxisCurve(c.curve, c.target), c.position, c.tolerance);
  }
}

TEST_F(PlayerCarDamageTest, SteeringFeedbackPointsWhereTheFrontTyresRun) {
  HDVehicle& car = rig.car;
  SteeringAxisBinding axis;
  axis.steeringAxis = true;
  EXPECT_EQ(car.GetSteeringFeedback(axis), 0.0) << "no front load yet";
  for (int k = 0; k < 120; ++k) car.PhysicsStep(car.time + 1.0 / 360.0);
  const auto slideAt = [&](double lateral) {
    car.SetRollingState({lateral, 0.0, -15.0});
    // Three steps let the tyres answer the new slide; feedback read straight after setting the
    // velocity could still show the old forces.
    for (int k = 0; k < 3; ++k) car.PhysicsStep(car.time + 1.0 / 360.0);
    return car.GetSteeringFeedback(axis);
  };
  const double right = slideAt(2.0);
  EXPECT_NE(right, 0.0);
  EXPECT_LE(std::fabs(right), 1.0);
  SteeringAxisBinding other = axis;
  other.steeringAxis = false;
  EXPECT_EQ(car.GetSteeringFeedback(other), 0.0);
  other = axis;
  other.gain = 2.0;
  EXPECT_DOUBLE_EQ(car.GetSteeringFeedback(other), 2.0 * right);
  other = axis;
  // Feedback pushes from the present deflection towards the target, so it vanishes where the two
  // agree.
  other.deflection = right;
  EXPECT_DOUBLE_EQ(car.GetSteeringFeedback(other), 0.0) << "already there";
  const double left = slideAt(-2.0);
  EXPECT_LT(left * right, 0.0) << left << " " << right;
  // The force feedback reaches the same answer and the car's readings
  // through its link.
  PlayerCarReadings readings(car);
  // Nothing has stepped since left was measured, so the link has to return that same value.
  EXPECT_DOUBLE_EQ(readings.SteeringFeedback(axis), left);
  FeedbackReadings reading;
  ASSERT_TRUE(readings.Read(reading));
  EXPECT_TRUE(reading.hasBody);
  EXPECT_TRUE(reading.wheelCounts[0]);
  EXPECT_EQ(reading.wheelSpin[2], car.wheels[2].spin);
}
