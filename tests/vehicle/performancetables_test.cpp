// The AI performance tables of a car and the queries the AI drivers make,
// with the small table look-ups they use.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "bodysample.h"
#include "dynmanfixture.h"
#include "foundation/math/roundtoeven.h"
#include "vehicle/bodymodel/tablelookup.h"

namespace {

// Fills a sample car, builds its AI tables before each test and checks the stored entries and the
// query answers against hand formulas. The entries are those of the last BuildPerformanceTables
// call, so a test that edits body parameters rebuilds before it looks. Tables() refers to the live
// tables, and a test that compares two builds has to copy the first. The look-up kernels are
// tested apart, without a car, at and beyond the ends of their tables.
class PerformanceTablesTest : public DynManFixture {
 protected:
  void SetUp() override {
    DynManFixture::SetUp();
    FillSampleBody(Car());
    Car().BuildPerformanceTables(false);
  }
  Vehicle& Car() { return SlotAt(7).vehicle; }
  const PerformanceTables& Tables() { return Car().body.tables; }
};

const Vector3 kLevel{0.0f, -9.81f, 0.0f};

TEST_F(PerformanceTablesTest, LoadTablesStepByTheFirstParameter) {
  const PerformanceTables& t = Tables();
  // Fifteen entries span 14 intervals, so a load of 40000 falls on entry 14 and neighbouring
  // entries are about 2857 apart.
  EXPECT_FLOAT_EQ(t.braking.scale, 14.0f / 40000.0f);
  for (const ScaledTable<15>* table : {&t.braking, &t.lateralRight, &t.lateralLeft, &t.traction}) {
    EXPECT_EQ(table->entries[0], 0.0f);
    EXPECT_GT(table->entries[14], table->entries[7]);
    // A load of 50000 is index 50000 * 14 / 40000 = 17.5. The last segment starts at entry 13, so
    // its slope is carried on for 4.5 intervals instead of the last entry being held.
    const float extrapolated = table->entries[13] + (table->entries[14] - table->entries[13]) * 4.5f;
    EXPECT_FLOAT_EQ(LookupTable15(table->entries, table->scale, 50000.0f), extrapolated);
    EXPECT_FLOAT_EQ(LookupTable15(table->entries, table->scale, 40000.0f / 14.0f * 3.0f), table->entries[3]);
  }
  EXPECT_FLOAT_EQ(t.curveSpeed.entries[0], 255.5f);
  for (std::size_t i = 1; i < 15; ++i) EXPECT_LT(t.curveSpeed.entries[i], t.curveSpeed.entries[i - 1]);
}

TEST_F(PerformanceTablesTest, CurveSpeedAnswersWithinItsRange) {
  const Vehicle& car = Car();
  EXPECT_EQ(car.AISpeedLookup(0.0f, kLevel, 0.0f, 1.0f), 128.0f) << "a straight is taken flat out";
  EXPECT_EQ(car.AISpeedLookup(0.0f, kLevel, 1.0f, 0.0f), 0.0f) << "no grip takes no curve";
  EXPECT_EQ(car.AISpeedLookup(0.0f, kLevel, 0.02f, NAN), 0.0f) << "a NaN grip ends the walk";

  // A 50 m curve: the speed found balances the lateral grip.
  const float v = car.AISpeedLookup(0.0f, kLevel, 0.02f, 1.0f);
  EXPECT_GT(v, 10.0f);
  EXPECT_LT(v, 60.0f);
  // One query takes a curvature, the other a radius: 0.02 is 1 / 50 m, the same bend.
  EXPECT_NEAR(v, car.AICurveSpeed(50.0f, 1.0f), 0.1f * v);
  // Where v * v / radius balances the grip, speed goes with the root of the grip, and the root of
  // 0.81 is 0.9.
  EXPECT_FLOAT_EQ(car.AICurveSpeed(50.0f, 0.81f), 0.9f * car.AICurveSpeed(50.0f, 1.0f));
}

TEST_F(PerformanceTablesTest, BrakingAndAccelerationLimits) {
  const Vehicle& car = Car();
  const float straight = car.AIBrakingLimit(30.0f, 0.0f, kLevel, 0.0f, 1.0f);
  // At 30 m/s a radius of 120 m needs 30 * 30 / 120 = 7.5 m/s² sideways.
  const float cornering = car.AIBrakingLimit(30.0f, 0.0f, kLevel, 1.0f / 120.0f, 1.0f);
  EXPECT_GT(straight, 8.0f);
  EXPECT_LT(cornering, straight) << "grip used laterally is not there for braking";
  const float slow = car.AICornerLimit(10.0f, 0.0f, kLevel, 0.0f, 1.0f);
  const float fast = car.AICornerLimit(60.0f, 0.0f, kLevel, 0.0f, 1.0f);
  EXPECT_GT(slow, fast);
  EXPECT_GT(slow, 0.0f);
}

TEST_F(PerformanceTablesTest, SingleForwardGearServesEveryDecelerationEntry) {
  Vehicle& car = Car();
  BodyParameters& p = car.body.params;
  p.forwardGears = 1;
  car.BuildPerformanceTables(false);
  const PerformanceTables& t = Tables();
  const float radius = car.wheels[2].radius;
  const float brakes = 2.0f * p.frontBrake / car.wheels[0].radius + 2.0f * p.rearBrake / radius;
  for (std::size_t j : {std::size_t{1}, std::size_t{10}, std::size_t{31}}) {
    // Entry j stands for 3 * j m/s, here 3, 30 and 93. The matching engine speed is held at the
    // rev limit.
    const float engine = std::clamp(3.0f * static_cast<float>(j) / radius * p.gearRatios[1], 0.0f, p.revLimit);
    const float t0 = car.EngineTorque(engine, 0.0f, 0.0f);
    // The closed-throttle torque is subtracted, so a negative one, engine braking, adds to the
    // brakes.
    const float expected = (brakes - 0.91f * t0 * p.gearRatios[1] / radius) * t.inverseEffectiveMass[1] * 0.98f;
    EXPECT_NEAR(t.deceleration.entries[j], expected, 1e-4f * expected) << j;
  }
}

TEST_F(PerformanceTablesTest, DeratingAtHalfScaleDoublesTheLoadTables) {
  Vehicle& car = Car();
  // A copy, not a reference: the rebuild below overwrites the tables in place.
  const PerformanceTables normal = Tables();
  car.performanceScale = 0.5f;
  car.BuildPerformanceTables(true);
  const PerformanceTables& derated = Tables();
  // Each line divides out the normal factor, applies the derated one and multiplies by 1 / 0.5 for
  // the scale.
  EXPECT_NEAR(derated.braking.entries[9], normal.braking.entries[9] / 0.9725f * 0.95f * 2.0f, 1.0f);
  EXPECT_NEAR(derated.lateralLeft.entries[9], normal.lateralLeft.entries[9] / 0.97f * 0.93f * 2.0f, 1.0f);
  EXPECT_NEAR(derated.traction.entries[9], normal.traction.entries[9] / 0.97f * 0.96f * 2.0f, 1.0f);
  // The scalar changes its factor but takes no doubling from the scale.
  EXPECT_NEAR(derated.brakingScalar, normal.brakingScalar / 0.98f * 0.95f, 1e-3f);
}

TEST_F(PerformanceTablesTest, ScaleCarriesGripTorqueAndGears) {
  Vehicle& car = Car();
  BodyParameters& p = car.body.params;
  p.strengthFlags = 1 | 2 | 4;
  // Read before scaling, because SetPerformanceScale rewrites the parameters themselves, the gear
  // ratios among them.
  const float full = car.EngineTorque(400.0f, 1.0f, 0.0f);
  const float zero = car.EngineTorque(400.0f, 0.0f, 0.0f);
  const float third = p.gearRatios[3];
  car.SetPerformanceScale(2.0f);
  EXPECT_FLOAT_EQ(car.body.wheels[0].tyreGrip, 2.0f);
  EXPECT_NEAR(car.EngineTorque(400.0f, 1.0f, 0.0f), full * std::pow(2.0f, 0.45f), 1e-3f);
  EXPECT_FLOAT_EQ(car.EngineTorque(400.0f, 0.0f, 0.0f), zero);
  EXPECT_FLOAT_EQ(p.gearRatios[3], third / std::pow(2.0f, 0.27f));
  EXPECT_FLOAT_EQ(p.fuelUse, std::pow(2.0f, 0.25f));
  car.SetPerformanceScale(0.0f);
  EXPECT_FLOAT_EQ(car.performanceScale, 2.0f) << "a scale that is not positive is refused";
}

TEST_F(PerformanceTablesTest, ZeroStiffnessAndDownforceGiveFiniteTables) {
  Vehicle& car = Car();
  BodyParameters& p = car.body.params;
  // One infinite or NaN entry would spread through interpolation into look-ups on both sides of
  // it.
  for (BodyWheelParameters& wheel : p.wheels) wheel.springRate = 0.0f;
  p.frontAntiRoll = p.rearAntiRoll = 0.0f;
  p.downforce = 0.0f;
  car.BuildPerformanceTables(false);
  const PerformanceTables& t = Tables();
  for (const ScaledTable<15>* table : {&t.braking, &t.lateralRight, &t.lateralLeft, &t.traction, &t.curveSpeed})
    for (float entry : table->entries) EXPECT_TRUE(std::isfinite(entry));
  EXPECT_TRUE(std::isfinite(t.dragTerm));
}

TEST(TableLookupTest, IndicesStayInsideTheTables) {
  std::array<float, 15> t15{};
  std::array<float, 32> t32{};
  std::array<float, 33> t33{};
  for (std::size_t i = 0; i < t15.size(); ++i) t15[i] = 10.0f * static_cast<float>(i);
  for (std::size_t i = 0; i < t32.size(); ++i) t32[i] = 2.0f * static_cast<float>(i);
  // A curved table, so that neighbouring segments differ in slope and a wrong index shows.
  for (std::size_t i = 0; i < t33.size(); ++i) t33[i] = 100.0f - static_cast<float>(i * i);
  struct Case {
    const char* what;
    float got;
    float want;
  };
  // Below its range the 15-entry table holds entry 0, and above it extrapolates: 20 gives 200. The
  // 32-entry one holds its last entry, 2 * 31 = 62. The symmetric one runs backwards from 1 at
  // entry 0 to -1 at entry 32, index 16 - 16 * x, so 1 / 32 falls at 15.5, halfway between two
  // entries.
  const Case cases[] = {
      {"15: middle", LookupTable15(t15, 1.0f, 2.5f), 25.0f},
      {"15: below", LookupTable15(t15, 1.0f, -3.0f), 0.0f},
      {"15: past extrapolates", LookupTable15(t15, 1.0f, 20.0f), 200.0f},
      {"15: NaN", LookupTable15(t15, 1.0f, NAN), 0.0f},
      {"32: middle", LookupTable32(t32, 1.0f / 3.0f, 4.5f), 3.0f},
      {"32: past", LookupTable32(t32, 1.0f / 3.0f, 1000.0f), 62.0f},
      {"32: NaN", LookupTable32(t32, 1.0f, NAN), 0.0f},
      {"symmetric 0", SymmetricTableLookup(t33, 0.0f), t33[16]},
      {"symmetric 1", SymmetricTableLookup(t33, 1.0f), t33[0]},
      {"symmetric -1", SymmetricTableLookup(t33, -1.0f), t33[32]},
      {"symmetric beyond", SymmetricTableLookup(t33, -7.0f), t33[32]},
      {"symmetric NaN", SymmetricTableLookup(t33, NAN), t33[16]},
      {"symmetric between", SymmetricTableLookup(t33, 1.0f / 32.0f), 0.5f * (t33[16] + t33[15])},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
}

// A segment's index and start are those of the float rounding they stand
// for, bit for bit (signed zeros included), below, inside and far beyond
// tables of several lengths.
TEST(TableLookupTest, SegmentsAreThoseOfTheFloatRounding) {
  std::uint32_t mismatches = 0;
  const auto check = [&](float a) {
    for (const std::int32_t last : {13, 31, 200}) {
      // The reference rule. For 2.5 it rounds 2.0 and starts at 2; for 3.0 it rounds 2.5 to the
      // even 2, so a whole number may lie at the end of a segment.
      const float start = std::clamp(RoundToEven(a - 0.5f), 0.0f, static_cast<float>(last));
      const TableSegment segment = TableSegmentAt(a, last);
      // Compared as bits because == takes -0 and +0 for equal.
      if (std::bit_cast<std::uint32_t>(segment.start) != std::bit_cast<std::uint32_t>(start) ||
          segment.index != static_cast<std::size_t>(start))
        ++mismatches;
    }
  };
  // From -100 to 300 in exact quarters, each with its nearest float on either side, since the
  // rounding flips at such points.
  for (int quarter = -400; quarter <= 1200; ++quarter) {
    const float v = static_cast<float>(quarter) * 0.25f;
    for (const float w : {std::nextafter(v, -1e9f), v, std::nextafter(v, 1e9f)}) check(w);
  }
  // The smallest denormals, and values a direct conversion to a 32-bit integer could not hold.
  for (const float a : {-0.0f, 0.0f, -1e-45f, 1e-45f, 0x1p30f, -0x1p30f, 0x1p31f, 3e9f, -3e9f, 1e30f, INFINITY,
                        -INFINITY})
    check(a);
  // The stride 65537 visits every upper half-word once and ends exactly on 0xFFFFFFFF. A 32-bit
  // counter would wrap there and the loop would not end.
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65537) {
    const float a = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    // NaN is left out: the reference would convert it to an integer, which is undefined.
    if (!std::isnan(a)) check(a);
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST_F(PerformanceTablesTest, TorqueTableHoldsItsEndsAndIgnoresNaN) {
  const Vehicle& car = Car();
  // 8 * 115 = 920 is the table's upper end, so 5000 must give the same torque.
  const float top = car.EngineTorque(8.0f * 115.0f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(car.EngineTorque(5000.0f, 1.0f, 0.0f), top);
  EXPECT_FLOAT_EQ(car.EngineTorque(-50.0f, 1.0f, 0.0f), car.EngineTorque(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(car.EngineTorque(NAN, 1.0f, 0.0f), 0.0f);
}

}  // namespace
