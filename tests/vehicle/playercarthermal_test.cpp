// The player car's tyre and brake heat case by case: how heat spreads over
// the tread, the inner air and pressure, wear grip, tyre failure, brake fade
// and a disc with no thickness.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/rigidbody.h"
#include "vehicle/playercar/hdwheel.h"

namespace {

// Steps one wheel's heat model by hand and compares the result with a value worked out in the
// test. Two builders supply a tyre and a brake in a known state with the other effects left out,
// and each case then switches on the rates it needs. UpdateThermal takes the tread, inner air,
// pressure, grip and wear forward, and UpdateBrake does so for the disc. Both change the wheel in
// place, so most cases build a fresh one, and repeated calls on one wheel are deliberate.
constexpr double kDt = 1.0 / 360.0;
// Outside temperatures come in degrees Celsius while the wheel works in kelvin. Use this same
// offset in expected values: the usual 273.15 would miss the 1e-9 tolerance.
constexpr double kCelsius = 273.16;

// A tyre with no heat exchange at all: each case turns on what it tests.
HDWheel QuietTyre() {
  HDWheel w;
  w.treadTemperature = {350.0, 350.0, 350.0};
  w.tyre.innerAir = 340.0;
  // Absolute pressure is this constant times the inner air's temperature. At 340 K that gives
  // 251.325, and less the atmosphere's 101.325 the gauge reads 150, so the first update leaves the
  // pressure where it was.
  w.tyre.pressureConstant = (150.0 + 101.325) / 340.0;
  w.gaugePressure = 150.0;
  w.tyre.optimumTemperature = 350.0;
  w.tyre.inverseOptimum = 1.0 / 350.0;
  return w;
}

// A brake whose fade window is 500..600 K with 300 K either side.
HDWheel FadingBrake(double temperature) {
  HDWheel w;
  w.brake.maxTorque = w.brake.availableTorque = 3000.0;
  w.brake.optimumLow = 500.0;
  w.brake.optimumHigh = 600.0;
  w.brake.fadeCold = 200.0;
  w.brake.fadeHot = 900.0;
  // Each rate turns the distance from the window into an angle that reaches pi at the fade limit.
  // The cold rate is negative because temperatures below the window give negative distances, so
  // both sides yield 0 to pi.
  w.brake.coldRate = 3.141592653589793 / (200.0 - 500.0);
  w.brake.hotRate = 3.141592653589793 / (900.0 - 600.0);
  w.brake.failureThickness = 0.005;
  w.discThickness = 0.028;
  w.brakeTemperature = temperature;
  return w;
}

TEST(PlayerCarThermalCases, AWheelInTheAirTradesHeatOnlyWithTheAirAndTheInnerAir) {
  HDWheel w = QuietTyre();
  // No load and no deflection must cancel the rolling, sliding and track terms, although their
  // rates are set well above zero below.
  w.deflection = 0.0;
  w.load = 0.0;
  w.spin = 80.0;
  w.tyre.rollingHeat = w.tyre.slidingHeat = 1000.0;
  w.tyre.trackConduction = 50.0;
  w.tyre.airCooling = 2.0;
  w.tyre.innerRate = 3.0;
  OutsideConditions outside{10.0, 60.0, 0.0};
  w.UpdateThermal(kDt, outside);
  const double air = 10.0 + kCelsius;
  // Both exchanges start from the temperatures before the step: 350 - 0.371 - 0.083 gives about
  // 349.545 K. Using the already cooled tread for the second term would miss the tolerance.
  const double expected = 350.0 + (air - 350.0) * 2.0 * kDt + (340.0 - 350.0) * 3.0 * kDt;
  for (double t : w.treadTemperature) EXPECT_NEAR(t, expected, 1e-9);
  // The three tread zones each pass heat inwards, hence the leading 3: the air rises by 0.25 K to
  // 340.25.
  EXPECT_NEAR(w.tyre.innerAir, 340.0 + 3.0 * (350.0 - 340.0) * 3.0 * kDt, 1e-9);
}

TEST(PlayerCarThermalCases, ContactHeatIsSharedByCamberAndPressure) {
  struct Case {
    double camber;  // times the camber spread
    double pressureOff;  // optimum minus gauge, times the pressure spread
    double share0, share1, share2;  // of dt
  };
  // Each zone starts at 0.5. Camber moves a third of its value from one edge to the other, so 0.3
  // gives 0.4 and 0.6. Low pressure takes a third from the middle and gives half of that to each
  // edge, so 0.6 gives 0.6, 0.3, 0.6. The sum stays 1.5.
  const Case cases[] = {
      {0.0, 0.0, 0.5, 0.5, 0.5},
      {0.3, 0.0, 0.4, 0.5, 0.6},
      {0.0, 0.6, 0.6, 0.3, 0.6},
      {5.0, 0.0, 1.0 / 6.0, 0.5, 5.0 / 6.0},  // camber beyond the spread counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.camber + 10.0 * c.pressureOff);
    HDWheel w = QuietTyre();
    w.deflection = 0.01;
    w.spin = 100.0;
    w.tyre.rollingHeat = 3600.0;  // heat 3600 W per unit, so 10 K a step at share 1
    w.camber = c.camber;
    w.tyre.camberSpread = 1.0;
    w.tyre.pressureSpread = 1.0;
    w.tyre.optimumPressureBase = 150.0 + c.pressureOff;
    // Air as warm as the tread exchanges no heat. It also raises the pressure to about 157.4 in
    // this step, yet the shares expected below rest on the gauge's 150 from before it, so heat
    // must be shared out before the pressure is renewed.
    w.tyre.innerAir = 350.0;
    w.UpdateThermal(kDt, {});
    const double heat = 3600.0 * 100.0 * 0.01 * kDt;
    EXPECT_NEAR(w.treadTemperature[0] - 350.0, c.share0 * heat, 1e-9);
    EXPECT_NEAR(w.treadTemperature[1] - 350.0, c.share1 * heat, 1e-9);
    EXPECT_NEAR(w.treadTemperature[2] - 350.0, c.share2 * heat, 1e-9);
  }
}

TEST(PlayerCarThermalCases, InnerAirStopsAtTwiceFreezingAndSetsThePressure) {
  HDWheel w = QuietTyre();
  w.treadTemperature = {2000.0, 2000.0, 2000.0};
  // Unlimited, this step would add 3 x 1460 x 100 / 360, about 1217 K, far past the limit of 2 x
  // 273.16 = 546.32. Pressure and then spring must follow from the limited value.
  w.tyre.innerAir = 540.0;
  w.tyre.innerRate = 100.0;
  w.tyre.SpringBase = 1000.0;
  w.tyre.SpringkPa = 10.0;
  w.UpdateThermal(kDt, {});
  EXPECT_DOUBLE_EQ(w.tyre.innerAir, 546.32);
  EXPECT_DOUBLE_EQ(w.gaugePressure, w.tyre.pressureConstant * 546.32 - 101.325);
  EXPECT_DOUBLE_EQ(w.tyreSpring, 1000.0 + 10.0 * w.gaugePressure);
}

TEST(PlayerCarThermalCases, WearGripFollowsTheTableAndStaysInsideIt) {
  WearGripTable table;
  for (int i = 0; i < WearGripTable::kEntries; ++i) table.grip[static_cast<std::size_t>(i)] = 1.0 - 0.01 * i;
  struct Case {
    double tread;
    double grip;
  };
  // Entry 0 is the new tyre and entry 16 the bare one. Tread 0.5 reads entry 8, 0.92, and 1/32
  // more lies halfway to entry 7, 0.925. Values outside 0 to 1 take the nearer end, and NaN counts
  // as fully worn.
  const Case cases[] = {{1.0, 1.0},   {0.5, 0.92},  {0.0, 0.84}, {0.5 + 1.0 / 32.0, 0.925},
                        {2.0, 1.0},   {-3.0, 0.84}, {NAN, 0.84}};
  for (const Case& c : cases) EXPECT_NEAR(table.Evaluate(c.tread), c.grip, 1e-12) << c.tread;
}

TEST(PlayerCarThermalCases, ATyreFailsOnceFromWearOrHeat) {
  HDWheel w = QuietTyre();
  w.dryLat = w.dryLong = 1.0;
  w.tyreDamper = 100.0;
  w.tyre.SpringBase = 1000.0;
  w.tyre.referenceTemperature = 300.0;
  w.tyre.setupPressure = 160.0;
  w.tyre.failTemperature = 340.0;  // the tread is already hotter
  w.UpdateThermal(kDt, {});
  EXPECT_EQ(w.tyre.failed, 1);
  EXPECT_DOUBLE_EQ(w.dryLat, 0.7);
  EXPECT_DOUBLE_EQ(w.tyreDamper, 400.0);
  // After a failure the pressure is set for 10 on the gauge at the reference temperature, whatever
  // the setup pressure of 160 was.
  EXPECT_DOUBLE_EQ(w.tyre.pressureConstant, (10.0 + 101.325) / 300.0);
  // The tread is still too hot and FailTyre is then called directly. Without the failed flag as a
  // guard, the grip would be cut again to 0.49.
  w.UpdateThermal(kDt, {});
  w.FailTyre();
  EXPECT_DOUBLE_EQ(w.dryLat, 0.7) << "a second overheating changes nothing";
  EXPECT_DOUBLE_EQ(w.tyre.SpringBase, 780.0);

  HDWheel worn = QuietTyre();
  worn.load = 4000.0;
  worn.tyre.wearRate = 1.0;
  worn.tyre.tread = 1e-6;
  worn.UpdateThermal(kDt, {});
  EXPECT_EQ(worn.tyre.tread, 0.0);
  EXPECT_EQ(worn.tyre.failed, 1);
}

TEST(PlayerCarThermalCases, GripFallsAwayFromTheOptimumTemperature) {
  HDWheel w = QuietTyre();
  w.tyre.coldSlope = -0.5 / 350.0;
  w.tyre.hotSlope = 0.8 / 350.0;
  w.tyre.optimumPressureBase = 150.0;
  w.UpdateThermal(kDt, {});
  EXPECT_DOUBLE_EQ(w.gripFactor, 1.0) << "at the optimum";
  w.treadTemperature = {400.0, 400.0, 400.0};
  w.UpdateThermal(kDt, {});
  // The distance from the optimum times the slope is about 0.114, and half its square is lost,
  // leaving a grip of about 0.9935.
  const double h = 50.0 * 0.8 / 350.0;
  EXPECT_NEAR(w.gripFactor, 1.0 - 0.5 * h * h, 1e-9);
}

TEST(PlayerCarThermalCases, BrakeTorqueFadesOutsideItsWindow) {
  struct Case {
    double temperature;
    double share;
  };
  // The share is 0.75 + 0.25 x the cosine of the angle. At 750 K the angle is 150 x pi / 300, a
  // quarter turn, giving 0.75. Beyond 900 K it must stay at 0.5, as the cosine alone would climb
  // again.
  const Case cases[] = {{600.0, 1.0}, {500.0, 1.0}, {750.0, 0.75}, {900.0, 0.5}, {950.0, 0.5},
                        {350.0, 0.75}, {100.0, 0.5}};
  for (const Case& c : cases) {
    HDWheel w = FadingBrake(c.temperature);
    w.UpdateBrake(kDt, nullptr, {});
    EXPECT_NEAR(w.brake.availableTorque, c.share * 3000.0, 1e-9) << c.temperature;
  }
  // Just past the edge the torque has to fall without a jump, which a wrong angle at the window's
  // end would cause.
  HDWheel above = FadingBrake(600.001);
  above.UpdateBrake(kDt, nullptr, {});
  EXPECT_LT(above.brake.availableTorque, 3000.0);
  EXPECT_GT(above.brake.availableTorque, 2999.99);
}

TEST(PlayerCarThermalCases, OnlyForwardMotionCoolsThroughTheDuct) {
  RigidBody carrier;
  carrier.orientation = Matrix3d::Identity();
  auto cooled = [&](double zSpeed) {
    // A fresh brake for each speed keeps one call's cooling out of the next. Spin stays unset, so
    // no friction heat hides the drop.
    HDWheel w = FadingBrake(700.0);
    w.brake.coolingPerSpeed = 0.01;
    carrier.velocity = {0.0, 0.0, zSpeed};
    w.UpdateBrake(kDt, &carrier, {});
    return 700.0 - w.brakeTemperature;
  };
  EXPECT_GT(cooled(-30.0), 0.0) << "forwards is along -z";
  EXPECT_EQ(cooled(30.0), 0.0) << "reversing";
  EXPECT_EQ(cooled(0.0), 0.0);
}

TEST(PlayerCarThermalCases, ADiscWithNoThicknessStaysFinite) {
  HDWheel w = FadingBrake(700.0);
  w.discThickness = 0.0;
  w.brake.failureThickness = 0.0;
  w.brake.heating = 1.0;
  w.brake.cooling = 0.01;
  w.brake.excessTorque = 2000.0;
  w.spin = 50.0;
  // One second of steps: a division by the zero thickness would turn the temperature infinite or
  // NaN and stay that way.
  for (int i = 0; i < 360; ++i) w.UpdateBrake(kDt, nullptr, {});
  EXPECT_TRUE(std::isfinite(w.brakeTemperature));
  EXPECT_GT(w.brakeTemperature, 700.0);
}

TEST(PlayerCarThermalCases, ABrakeWornToItsFailureThicknessGivesNoTorque) {
  // 550 K lies inside the window, so fade cannot explain a torque of 0; only the worn disc can.
  // The disc starts just 0.00001 above its failure thickness, and its thickness is then set to
  // exactly 0.
  HDWheel w = FadingBrake(550.0);
  w.discThickness = 0.00501;
  w.brake.wearRate = 1e-6;
  w.brake.excessTorque = 2000.0;
  w.spin = 50.0;
  w.UpdateBrake(kDt, nullptr, {});
  EXPECT_EQ(w.discThickness, 0.0);
  EXPECT_EQ(w.brake.availableTorque, 0.0);
}

}  // namespace
