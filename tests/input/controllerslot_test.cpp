/*
 * Checks how attached game controllers fill the input slots and how their axes, buttons and hats
 * become control values. Virtual joysticks act as the devices: a test attaches them, starts an
 * HWInputRig, changes a reading and runs a frame, because readings reach the slots and controls
 * only when a frame is processed. Devices meant to be found at start-up are attached before Start.
 * A binding changed afterwards takes effect through ApplyControlModes.
 */
#include "input/controllerslot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hwinputfixture.h"
#include "platform/virtualjoystick.h"

namespace {

using platform::VirtualJoystick;

// The caller owns the device and keeps the pointer for as long as the test needs it. A failed
// attach is reported here, but the device is still returned and the test goes on.
std::unique_ptr<VirtualJoystick> Attach(const char* name, int axes = 8, int buttons = 32, int hats = 4) {
  auto device = std::make_unique<VirtualJoystick>();
  EXPECT_TRUE(device->Attach(name, axes, buttons, hats)) << name;
  return device;
}

TEST(ControllerSlotTest, WithoutControllersTheSlotsStayEmpty) {
  HWInputRig rig;
  rig.Start();
  EXPECT_EQ(rig.input->controllerCount, 0);
  // Applying axis settings has to work with no device in any slot, and must not make a slot look
  // used.
  rig.input->ApplyAxisSettings();
  for (int slot = 0; slot < kControllerCount; ++slot) {
    EXPECT_FALSE(rig.input->Slot(slot).InUse());
    EXPECT_EQ(rig.input->GetControllerName(slot), "");
  }
  EXPECT_EQ(rig.input->Controller().DetectedLayout(), 1);
}

TEST(ControllerSlotTest, TheFirstThreeControllersTakeTheSlotsAndAFourthIsIgnored) {
  auto wheel = Attach("Test Wheel");
  auto pedals = Attach("Test Pedals");
  auto stick = Attach("Test Stick");
  auto pad = Attach("Test Pad");
  HWInputRig rig;
  rig.Start();
  EXPECT_EQ(rig.input->controllerCount, 3);
  EXPECT_EQ(rig.input->GetControllerName(0), "Test Wheel");
  EXPECT_EQ(rig.input->GetControllerName(1), "Test Pedals");
  EXPECT_EQ(rig.input->GetControllerName(2), "Test Stick");
  EXPECT_TRUE(rig.input->Slot(0).InUse());
  // Three controllers lead to the same layout 2 as a single wheel.
  EXPECT_EQ(rig.input->Controller().DetectedLayout(), 2);
}

TEST(ControllerSlotTest, AxesAreShapedByCentreDeadZoneAndSensitivity) {
  auto wheel = Attach("Test Wheel");
  HWInputRig rig;
  rig.Start();
  ControllerSlot& slot = rig.input->slots[0];
  // After the axis number come sensitivity, dead zone and centre, so this axis has a dead zone of
  // 0.1 around 0.5.
  slot.SetAxisSettings(0, 1.0f, 0.1f, 0.5f);
  struct Case {
    std::int32_t reading;
    float value;
  };
  // Readings run from 0 to 65535 and are mapped to -1..1. The reading 32768 + 3276 is about 0.55
  // of the travel, or 0.09999 from the centre on that scale, just inside the dead zone of 0.1, so
  // it gives 0.
  const Case cases[] = {{65535, 1.0f}, {1, -0.99997f},       {0, -1.0f},
                        {32768, 0.0f}, {32768 + 3276, 0.0f}, {32768 - 3276, 0.0f}};
  for (const Case& c : cases) {
    wheel->SetAxis(0, c.reading);
    rig.Frame();
    EXPECT_NEAR(slot.value[0], c.value, 1e-5f) << c.reading;
  }
  struct Curve {
    float factor;
    float at;
    float value;
  };
  // With the centre at 0.5, a fraction of 0.75 is halfway out, and factor 1 returns that 0.5
  // unchanged. Factor 0 gives 0.25, the square of 0.5, and factor 2 gives 0.75, as far above the
  // straight line as 0.25 is below it.
  const Curve curves[] = {{1.0f, 0.75f, 0.5f}, {0.0f, 0.75f, 0.25f}, {2.0f, 0.75f, 0.75f}};
  for (const Curve& c : curves) {
    slot.SetAxisSettings(1, c.factor, 0.0f, 0.5f);
    EXPECT_NEAR(slot.ShapeFraction(c.at, 1), c.value, 1e-4f) << "factor " << c.factor;
  }
  slot.SetAxisSettings(2, 1.0f, 0.0f, 0.0f);
  wheel->SetAxis(2, 0);
  rig.Frame();
  EXPECT_EQ(slot.value[2], -1.0f) << "a reading of exactly 0 is -1 whatever the centre";
}

TEST(ControllerSlotTest, ButtonCountsAreHeldToTheirLimits) {
  struct Case {
    int buttons;
    int minimum;
    int read;
  };
  for (const Case& c : {Case{40, 2, 32}, Case{1, 2, 2}, Case{12, 2, 12}}) {
    auto device = Attach("Test Device", 8, c.buttons, 1);
    HWInputRig rig;
    // Set before Start, since the slot takes its button count there. One button is raised to the
    // minimum of 2, 40 are cut to 32, and 12 stay as they are.
    rig.input->Controller().minimumControllerButtons.Set(c.minimum);
    rig.Start();
    EXPECT_EQ(rig.input->Slot(0).buttonCount, c.read) << c.buttons;
  }
}

TEST(ControllerSlotTest, ButtonsAndHatsReachTheControls) {
  auto wheel = Attach("Test Wheel");
  HWInputRig rig;
  rig.Start();
  ControllerFile& file = rig.input->Controller();
  file.bindings[12].value = InputBinding(13);  // request pit, once: button 1
  file.bindings[0].value = InputBinding(14);   // throttle, continuous: button 2
  file.bindings[13].value = InputBinding(72);  // hat 0 down
  // Writing a binding's value does not attach it; this call connects the controls to their new
  // inputs.
  rig.input->ApplyControlModes();
  wheel->SetButton(0, true);
  wheel->SetButton(1, true);
  std::vector<bool> once, held;
  for (int frame = 0; frame < 4; ++frame) {
    rig.Frame();
    once.push_back(rig.input->controls[12].pressed);
    held.push_back(rig.input->controls[0].pressed);
  }
  EXPECT_EQ(once, (std::vector<bool>{true, false, false, false})) << "a non-hold button is true once per press";
  EXPECT_EQ(held, (std::vector<bool>{true, true, true, true}));
  wheel->SetButton(0, false);
  // The release needs a frame of its own. Without it the next frame would see the button still
  // down and report no new press.
  rig.Frame();
  wheel->SetButton(0, true);
  rig.Frame();
  EXPECT_TRUE(rig.input->controls[12].pressed) << "pressed again after a release";

  // Hat positions are angles in hundredths of a degree clockwise from up: 18000 is down and
  // matches the binding, while 9000 is right and does not.
  wheel->SetHat(0, 18000);
  rig.Frame();
  EXPECT_TRUE(rig.input->controls[13].pressed);
  wheel->SetHat(0, 9000);
  rig.Frame();
  EXPECT_FALSE(rig.input->controls[13].pressed);
}

TEST(ControllerSlotTest, APedalMovedFromItsRestDuringAssignmentGetsCentreZero) {
  auto pedals = Attach("Test Pedals");
  HWInputRig rig;
  rig.Start();
  pedals->SetAxis(1, 0 + 100);
  rig.Frame();
  std::string name;
  std::int32_t code = 0;
  // Passing true starts the assignment: the present reading of 100 is taken as the rest position
  // and nothing is reported yet.
  EXPECT_FALSE(rig.input->DetectControllerInput(name, code, true));
  pedals->SetAxis(1, 30000);  // about 0.46 of the travel
  rig.Frame();
  ASSERT_TRUE(rig.input->DetectControllerInput(name, code, false));
  // Against a centre of 0.5, a reading of 30000 would lie slightly on the negative side. Measured
  // from the rest near 0 it is a clear positive push, hence the "+" half and a stored centre of 0.
  EXPECT_EQ(code, 3);
  EXPECT_EQ(name, "JOY1 Y+");
  EXPECT_EQ(rig.input->Controller().axes[0][1].center.value, 0.0f);
}

TEST(ControllerSlotTest, ALostControllerIsLookedForAtMostEveryThreeSeconds) {
  auto wheel = Attach("Test Wheel");
  HWInputRig rig;
  rig.Start();
  rig.input->Controller().bindings[0].value = InputBinding(14);
  rig.input->ApplyControlModes();
  wheel->Detach();
  rig.Frame(0.5f);  // lost: the first look finds nothing
  wheel = Attach("Test Wheel");
  wheel->SetButton(1, true);
  // The waits add up from the frame that noticed the loss: 1.0 s and then 2.9 s are too early, and
  // 3.1 s allows the next look. The new device holds its button down all along, so the press shows
  // up as soon as it is found.
  rig.Frame(1.0f);
  EXPECT_FALSE(rig.input->controls[0].pressed) << "not looked for again within 3 s";
  rig.Frame(1.9f);
  EXPECT_FALSE(rig.input->controls[0].pressed);
  rig.Frame(0.2f);
  EXPECT_TRUE(rig.input->controls[0].pressed) << "found again once 3 s have passed";
}

}  // namespace
