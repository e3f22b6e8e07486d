// The vehicles' input link as the input module answers it.
#include <gtest/gtest.h>

#include "hwinputfixture.h"
#include "input/hwinputvehiclelink.h"
#include "platform/virtualjoystick.h"

namespace {

// Presses keys and binds joystick axes on a test rig, then asks the vehicles' link what the input
// module makes of them. The rig sets its bindings and calls Init first; a test of keys then
// changes their state and runs a frame before it reads the answer. The link works on the same
// module, so changes made through Controller() show in its later answers, with Init called again
// after the axis shaping changes.
constexpr int kSteerLeft = 2;
constexpr int kSteerRight = 3;
constexpr int kBoost = 22;
constexpr int kAutoShifting = 79;

class LinkRig : public HWInputRig {
 public:
  LinkRig() {
    Start();
    input->Controller().bindings[kAutoShifting].value = KeyBinding(31);
    input->Controller().bindings[kBoost].value = KeyBinding(48);
    input->Init();
  }
  // Built before the constructor's body runs, so the base class must have set input by then; Start
  // and Init follow on the same module.
  HWInputVehicleLink link{*input};
};

TEST(VehicleLinkTest, ControlsByNameAndKeys) {
  LinkRig rig;
  ASSERT_STREQ(ControlTable()[kAutoShifting].displayName, "Auto Shifting");
  rig.Key(31, true);
  // The rig binds no key to this control, so the test leans on key 26 being its default.
  rig.Key(26, true);  // "Brake Bias (F)"
  const bool fired[] = {true, false, false};
  for (bool expected : fired) {
    rig.Frame();
    EXPECT_EQ(rig.link.ControlFired("Auto Shifting"), expected) << "fired once per press";
    EXPECT_TRUE(rig.link.ControlHeld("Auto Shifting"));
    EXPECT_TRUE(rig.link.ControlHeld("Brake Bias (F)"));
    EXPECT_TRUE(rig.link.KeyHeld(26));
  }
  rig.Key(26, false);
  rig.Frame();
  EXPECT_FALSE(rig.link.ControlHeld("Brake Bias (F)"));
  EXPECT_FALSE(rig.link.ControlFired("No Such Control"));
  EXPECT_FALSE(rig.link.ControlHeld(nullptr));
}

TEST(VehicleLinkTest, BindingNamesSettingsAndBoost) {
  LinkRig rig;
  EXPECT_EQ(rig.link.SpeedLimiterBinding(), HWInput::GetBindingName(KeyBinding(38)));
  // Two empty names would also pass the comparison above.
  EXPECT_FALSE(rig.link.SpeedLimiterBinding().empty());
  EXPECT_FALSE(rig.link.HeadlightsBound());
  EXPECT_EQ(rig.link.HeadlightsBinding(), "");
  // No Init follows, so the link has to read this binding straight from the controller file.
  rig.input->Controller().bindings[43].value = KeyBinding(35);
  EXPECT_TRUE(rig.link.HeadlightsBound());
  EXPECT_EQ(rig.link.HeadlightsBinding(), HWInput::GetBindingName(KeyBinding(35)));

  ControllerFile& file = rig.input->Controller();
  file.autoReverse.Set(1);
  file.steerRatioSpeed.Set(12.5f);
  file.speedSensitiveSteering.Set(0.25f);
  const ControllerSettings settings = rig.link.Settings();
  EXPECT_TRUE(settings.autoReverse);
  EXPECT_EQ(settings.steerRatioSpeed, 12.5f);
  EXPECT_EQ(settings.speedSensitiveSteering, 0.25f);

  rig.Key(48, true);
  rig.Frame();
  PlayerInputs in;
  rig.link.GetInputsAt(1.0 / 360.0, in, 0.0);
  EXPECT_TRUE(in.boost);
  EXPECT_EQ(in.gear, -2);

  rig.link.keyframes = [](double, PlayerInputs& out) {
    out.throttle = 0.75f;
    return true;
  };
  rig.link.GetInputsAt(1.0 / 360.0, in, 0.0);
  EXPECT_EQ(in.throttle, 0.75f) << "scripted inputs win";
}

TEST(VehicleLinkTest, SteeringAxisCurveFollowsTheAxisShaping) {
  LinkRig keyboardRig;
  EXPECT_EQ(keyboardRig.link.SteeringAxisCurve(0.3), 0.3) << "straight through without a steering axis";

  platform::VirtualJoystick wheel;
  ASSERT_TRUE(wheel.Attach("Curve Test Wheel", 8, 32, 4));
  LinkRig rig;
  ControllerFile& file = rig.input->Controller();
  file.bindings[kSteerLeft].value = InputBinding(AxisHalfCode(0, 1));
  file.bindings[kSteerRight].value = InputBinding(AxisHalfCode(0, 0));
  // With no dead zone and a sensitivity of 0.5 the curve is a straight line: 0.5 gives 0.5.
  file.axes[0][0].deadZone.Set(0.0f);
  file.axes[0][0].sensitivity.Set(0.5f);
  rig.input->Init();
  EXPECT_NEAR(rig.link.SteeringAxisCurve(1.0), 1.0, 1e-3);
  EXPECT_NEAR(rig.link.SteeringAxisCurve(0.0), 0.0, 1e-3);
  EXPECT_NEAR(rig.link.SteeringAxisCurve(0.5), 0.5, 1e-3);
  file.axes[0][0].sensitivity.Set(0.25f);
  rig.input->Init();
  // 0.375 lies halfway between the straight line's 0.5 and 0.25, the square of 0.5.
  EXPECT_NEAR(rig.link.SteeringAxisCurve(0.5), 0.375, 1e-3) << "the curve of a lower sensitivity";
}

}  // namespace
