// The torque at a speed: interpolation and extrapolation of the curve, the
// engine-brake multiplier, torque and power shaping, ram air and boost.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>

#include "vehicle/engine/enginedefinition.h"
#include "vehicle/engine/torquecurve.h"

namespace {

// A point is speed, engine-brake torque and throttle torque. Points go in as listed, with no
// sorting and no check against the array's size, so the lists must be short and run in order of
// speed.
EngineDefinition Curve(std::initializer_list<TorquePoint> points) {
  EngineDefinition engine;
  for (const TorquePoint& point : points) engine.RPMTorque[static_cast<std::size_t>(engine.RPMTorqueCount++)] = point;
  return engine;
}

struct Torques {
  double brake;
  double throttle;
};

Torques At(const EngineDefinition& engine, double speed, double ram = 0.0, double boost = 0.0) {
  Torques result{};
  TorqueCurve::Evaluate(engine, speed, ram, boost, result.brake, result.throttle);
  return result;
}

TEST(TorqueCurveTest, EvaluatesTheCurveWithItsModifiers) {
  const EngineDefinition line = Curve({{100, -10, 100}, {200, -20, 200}, {300, -30, 150}});
  struct Case {
    const char* name;
    std::function<void(EngineDefinition&)> change;
    double speed, ram, boost;
    Torques expected;
  };
  // Beyond either end the nearest segment is carried on: at 400 the throttle falls by another 50
  // to 100. A shift of 2 reads the curve at half the speed. Boost and ram torque scale only the
  // sum of throttle and brake, 150 - 15 = 135, and then add the 15 back: boost gives 1.5 * 135 +
  // 15 = 217.5, and ram 1.2 * 135 + 15 + 3 = 180.
  const Case cases[] = {
      {"between points", nullptr, 150, 0, 0, {-15, 150}},
      {"below the first point", nullptr, 50, 0, 0, {-5, 50}},
      {"above the last point", nullptr, 400, 0, 0, {-40, 100}},
      {"shifted curve", [](auto& e) { e.TorqueCurveShift = 2; }, 300, 0, 0, {-15, 150}},
      {"engine brake multiplier", [](auto& e) { e.GeneralEngineBrakeMult = 2; }, 150, 0, 0, {-30, 150}},
      {"boost torque", [](auto& e) { e.BoostTorque = 0.5; }, 150, 0, 1, {-15, 1.5 * 135 + 15}},
      {"boost power", [](auto& e) { e.BoostPower = 0.1; }, 150, 0, 2, {-15, 150 + 150 * 0.2}},
      {"ram air", [](auto& e) { e.RamEffects = {0, 0, 0.1, 0.01}; }, 150, 2, 0, {-15, 1.2 * 135 + 15 + 150 * 0.02}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineDefinition engine = line;
    if (c.change) c.change(engine);
    const Torques got = At(engine, c.speed, c.ram, c.boost);
    EXPECT_NEAR(got.brake, c.expected.brake, 1e-9);
    EXPECT_NEAR(got.throttle, c.expected.throttle, 1e-9);
  }
}

// One point makes no segment, so neither the speed nor a multiplier, boost or ram air plays a
// part. With no points at all the throttle torque is 0.
TEST(TorqueCurveTest, ASinglePointGivesItsTorquesUnchanged) {
  EngineDefinition engine = Curve({{300, -25, 180}});
  engine.GeneralTorqueMult = 1.3;
  engine.GeneralEngineBrakeMult = 2;
  engine.BoostTorque = 1;
  engine.RamEffects = {0, 0, 1, 1};
  for (const double speed : {0.0, 300.0, 900.0}) {
    const Torques got = At(engine, speed, 1, 1);
    EXPECT_EQ(got.brake, -25);
    EXPECT_EQ(got.throttle, 180);
  }
  EXPECT_EQ(At(EngineDefinition{}, 100).throttle, 0);
}

TEST(TorqueCurveTest, EngineBrakeMultiplierReachesNegativeThrottleTorqueOnlyBelow200) {
  EngineDefinition engine = Curve({{100, -10, -10}, {400, -10, -10}});
  engine.GeneralEngineBrakeMult = 2;
  // Throttle torque below zero acts as engine braking here, so -10 doubles to -20. At 250 only the
  // brake torque is still doubled.
  EXPECT_DOUBLE_EQ(At(engine, 150).throttle, -20);
  EXPECT_DOUBLE_EQ(At(engine, 250).throttle, -10);
  EXPECT_DOUBLE_EQ(At(engine, 250).brake, -20);
}

// The brake torque may not end above the throttle torque. When it does, both take the mean, (50 +
// 30) / 2 = 40.
TEST(TorqueCurveTest, BrakeAboveThrottleMeetsInTheMiddle) {
  const Torques got = At(Curve({{100, 50, 30}, {200, 50, 30}}), 150);
  EXPECT_DOUBLE_EQ(got.brake, 40);
  EXPECT_DOUBLE_EQ(got.throttle, 40);
}

TEST(TorqueCurveTest, ShapingRaisesPowerAtItsPeakAndTorqueBelowIt) {
  // Peak torque at 200, peak power at 300.
  EngineDefinition engine = Curve({{100, 0, 100}, {200, 0, 200}, {300, 0, 190}, {400, 0, 100}});
  // The width of the bell around the power peak: (100 + 36) / 2 = 68.
  const double width = (300 - 200 + 0.12 * 300) / 2;
  engine.GeneralPowerMult = 1.1;
  EXPECT_DOUBLE_EQ(At(engine, 300).throttle, 190 * 1.1);
  engine.GeneralPowerMult = 1;
  engine.GeneralTorqueMult = 1.2;
  // The power multiplier acts in full at the peak, where g is 1. The torque multiplier takes the
  // rest, 1 - g: at 150 g is about 0.088, so the torque grows by some 18 percent to about 177.
  // Above the power peak it does nothing, and 350 keeps its plain 145.
  const double g = std::exp(-(150.0 - 300) * (150.0 - 300) / (2 * width * width));
  EXPECT_DOUBLE_EQ(At(engine, 150).throttle, 150 * ((1 - g) * 0.2 + 1));
  EXPECT_DOUBLE_EQ(At(engine, 350).throttle, 145);
}

TEST(TorqueCurveTest, DegenerateCurvesStayFinite) {
  // Equal speeds take the later point; a shaping width of 0 shapes nothing.
  EXPECT_DOUBLE_EQ(At(Curve({{100, -5, 80}, {100, -6, 90}}), 50).throttle, 90);
  // The last two points share a speed and so give no slope to carry on.
  EXPECT_DOUBLE_EQ(At(Curve({{100, -5, 80}, {200, -6, 90}, {200, -7, 70}}), 300).throttle, 70);
  EngineDefinition zeroWidth = Curve({{0, 0, 100}, {0, 0, 50}});
  zeroWidth.GeneralPowerMult = 1.5;
  EXPECT_DOUBLE_EQ(At(zeroWidth, 10).throttle, 50);
  const double huge = std::numeric_limits<double>::max();
  // The distance between these two speeds is beyond the range of a double, so plain interpolation
  // would meet infinity.
  const Torques extreme = At(Curve({{-huge, 0, huge}, {huge, 0, -huge}}), huge);
  EXPECT_TRUE(std::isfinite(extreme.brake));
  EXPECT_TRUE(std::isfinite(extreme.throttle));
}

}  // namespace
