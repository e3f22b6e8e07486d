/*
 * Checks how controls are attached to keys and controller inputs, how held keys and axis values
 * turn into presses, and how controls, keys and inputs are named. Most tests change a binding in
 * the controller file and then attach it with SetControlMode for one control or ApplyControlModes
 * for all. Attaching also writes a mode to the key or button itself, so controls that share one
 * affect each other and the order of the calls matters. The name tests cover codes at the edges of
 * the tables, where a lookup can return null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "hwinputfixture.h"
#include "input/quickchatname.h"
#include "profile/playerfile/controltable.h"

namespace {

constexpr int kThrottle = 0;
constexpr int kBrake = 1;

TEST(ControlBindingTest, AttachingABindingGivesItsResult) {
  struct Case {
    const char* name;
    ControlBinding binding;
    int result;
    std::int32_t kind;
    std::int32_t keyCode;
  };
  // A key code outside the keyboard still succeeds but is stored as 89, no key. Input codes are
  // valid from 1 to 192; 0 and 193 return -1 and leave the control bound to no key, so it cannot
  // react to an old binding.
  const Case cases[] = {
      {"a key", KeyBinding(30), 0, ControlState::kKeyBound, 30},
      {"no key", KeyBinding(89), 0, ControlState::kKeyBound, 89},
      {"a key code past the keyboard", KeyBinding(300), 0, ControlState::kKeyBound, 89},
      {"a negative key code", KeyBinding(-5), 0, ControlState::kKeyBound, 89},
      {"a button", InputBinding(13), 0, ControlState::kDigitalBound, 89},
      {"a hat direction", InputBinding(70), 0, ControlState::kDigitalBound, 89},
      {"an axis half", InputBinding(4), 0, ControlState::kAxisBound, 89},
      {"input code 0", InputBinding(0), -1, ControlState::kKeyBound, 89},
      {"input code 193", InputBinding(193), -1, ControlState::kKeyBound, 89},
  };
  for (const Case& c : cases) {
    HWInputRig rig;
    rig.Start();
    rig.input->Controller().bindings[kThrottle].value = c.binding;
    // SetControlMode looks up the control's binding, attaches it with the given mode and passes
    // the result on. Mode 2 is continuous.
    EXPECT_EQ(rig.input->SetControlMode(kThrottle, 2), c.result) << c.name;
    EXPECT_EQ(rig.input->controls[kThrottle].kind, c.kind) << c.name;
    EXPECT_EQ(rig.input->controls[kThrottle].keyCode, c.keyCode) << c.name;
  }
  HWInputRig rig;
  rig.Start();
  // A key code other than the throttle's own, so that an unwanted reset by the refused binding
  // would be noticed.
  rig.input->controls[kThrottle].keyCode = 44;
  EXPECT_EQ(rig.input->controls[kThrottle].SetBinding({5, 1}, 2, rig.input->keyboard, rig.input->records), 4)
      << "another kind changes nothing";
  EXPECT_EQ(rig.input->controls[kThrottle].keyCode, 44);
}

TEST(ControlBindingTest, KeyBoundControlsFollowTheKeysAndTheInputMode) {
  HWInputRig rig;
  rig.Start();
  rig.input->Init();
  rig.Key(30, true);
  rig.Frame();
  EXPECT_TRUE(rig.input->controls[kThrottle].pressed);
  EXPECT_EQ(rig.input->controls[kThrottle].value, 1.0f);

  rig.input->SetInputMode(4);  // a text field has the keyboard
  // Key 30 is still down; the mode change alone has to bring both the press and the value back to
  // 0.
  rig.Frame();
  EXPECT_FALSE(rig.input->controls[kThrottle].pressed);
  EXPECT_EQ(rig.input->controls[kThrottle].value, 0.0f);

  rig.input->SetInputMode(1);
  rig.input->Controller().bindings[kBrake].value = KeyBinding(89);
  // The new brake binding is not in use until the modes are applied again.
  rig.input->ApplyControlModes();
  rig.Key(89, true);
  rig.Frame();
  EXPECT_FALSE(rig.input->controls[kBrake].pressed) << "no key never reports";
}

TEST(ControlBindingTest, AnAxisHalfPressesAboveOneHalf) {
  struct Case {
    float value;
    bool pressed;
  };
  for (const Case& c : {Case{0.5f, false}, Case{0.51f, true}, Case{-0.51f, true}}) {
    HWInputRig rig;
    rig.Start();
    rig.input->Controller().bindings[kThrottle].value = InputBinding(4);
    rig.input->ApplyControlModes();
    // Input codes count from 1, so code 4 reads entry 3. The value is written straight into the
    // record and ProcessControls is called directly, which allows an exact 0.5 without a device.
    rig.input->records[0].axes[3].value = c.value;
    rig.input->ProcessControls();
    // The threshold itself does not press: 0.5 is released and 0.51 is pressed. The size of the
    // value decides, not its sign, so -0.51 presses as well and is reported as 0.51.
    EXPECT_EQ(rig.input->controls[kThrottle].pressed, c.pressed) << c.value;
    EXPECT_FLOAT_EQ(rig.input->controls[kThrottle].value, std::abs(c.value));
  }
}

TEST(ControlBindingTest, SharedKeysAndButtonsTakeTheModeOfTheLastAttached) {
  HWInputRig rig;
  rig.Start();
  // Controls 10 and 28 share the P key by default; 28 is attached later in
  // the mode order and so decides the key's mode.
  rig.input->ClearControlStates();
  EXPECT_EQ(rig.input->keyboard.keyModes[25], ControlTable()[28].mode);
  rig.input->Controller().bindings[28].value = KeyBinding(44);
  // Control 28 moves to key 44. Its old key drops to mode 0 even though control 10 shares that key
  // by default.
  rig.input->SetControlMode(28, 0);
  EXPECT_EQ(rig.input->keyboard.keyModes[25], 0) << "re-binding releases the shared key's mode";

  // One button for a continuous and a once control: the later decides.
  rig.input->Controller().bindings[kThrottle].value = InputBinding(13);
  rig.input->Controller().bindings[8].value = InputBinding(13);
  // The order of these calls is the point. Code 13 is entry 0 of the buttons; attaching the
  // throttle last makes it a hold button, and attaching control 8 once more turns that off again.
  rig.input->SetControlMode(8, 0);
  rig.input->SetControlMode(kThrottle, 2);
  EXPECT_EQ(rig.input->records[0].buttons[0].hold, 1);
  rig.input->SetControlMode(8, 0);
  EXPECT_EQ(rig.input->records[0].buttons[0].hold, 0);
}

TEST(ControlBindingTest, PlayModesGoOntoTheKeysAndBoundKeysWin) {
  HWInputRig rig;
  rig.Start();
  // Gives every key a known mode first, so that key 100, which neither play nor the bindings use,
  // can be seen to keep its 1.
  rig.input->keyboard.SetAllKeyStates(1);
  rig.input->Controller().bindings[kThrottle].value = KeyBinding(57);  // space, once for play
  rig.input->ApplyControlModes();
  // This call writes the key modes, so it has to follow the binding change. Play wants space once,
  // but the throttle now uses that key continuously, and the bound control's mode 2 is what
  // remains.
  rig.input->ClearControlStates();
  EXPECT_EQ(rig.input->keyboard.keyModes[57], 2) << "the throttle's continuous mode wins over play's";
  EXPECT_EQ(rig.input->keyboard.keyModes[199], 0);
  EXPECT_EQ(rig.input->keyboard.keyModes[13], 1);
  EXPECT_EQ(rig.input->keyboard.keyModes[29], 2);
  EXPECT_EQ(rig.input->keyboard.keyModes[100], 1) << "other keys are left as they were";
}

TEST(ControlNamesTest, NamesOfControlsKeysAndInputs) {
  HWInputRig rig;
  rig.Start();
  EXPECT_STREQ(rig.input->GetControlName(0), "Throttle");
  EXPECT_STREQ(rig.input->GetControlName(126), "Driving Aids");
  EXPECT_STREQ(rig.input->GetControlName(59), "Quick Chat #1");
  // One past the last control gives null and not an empty string, so callers have to test the
  // pointer before using it.
  EXPECT_EQ(rig.input->GetControlName(131), nullptr);
  EXPECT_EQ(GetKeyName(90), nullptr);
  // An unnamed key shows up in two ways: codes such as 84 and 202 give the text "-EMPTY-", while
  // 90 and 216 give null.
  EXPECT_STREQ(GetKeyName(84), "-EMPTY-");
  EXPECT_STREQ(GetKeyName(202), "-EMPTY-");
  EXPECT_STREQ(GetKeyName(200), "UP_ARR");
  EXPECT_EQ(GetKeyName(216), nullptr);
  EXPECT_EQ(GetControllerInputName(193), nullptr);
  EXPECT_STREQ(GetControllerInputName(0), "-EMPTY-");
  EXPECT_EQ(HWInput::GetBindingName(KeyBinding(89)), nullptr);
  // Only the key and controller input kinds have names; kind 2 gives null whatever its code.
  EXPECT_EQ(HWInput::GetBindingName({2, 4}), nullptr);
  EXPECT_STREQ(HWInput::GetBindingName(KeyBinding(28)), "ENTER");
  // Three outcomes: key 1 turns into 89, which unbinds the control, key 58 is refused with -1, and
  // an ordinary key such as 30 comes back unchanged.
  EXPECT_EQ(FilterBindableKey(1), 89);
  EXPECT_EQ(FilterBindableKey(58), -1);
  EXPECT_EQ(FilterBindableKey(30), 30);
  EXPECT_STREQ(ControlTable()[126].fileKey, "Vehicle Status") << "126 and 127 are crosswise in the file";
}

TEST(ControlNamesTest, EveryInputCodeHasOneName) {
  struct Case {
    std::int32_t code;
    const char* name;
  };
  // The codes are not in one straight run per controller. The first controller's buttons go from
  // B17 at code 29 to B18 at 58 and reach B32 at 160, and the next code already belongs to the
  // second controller, so a code cannot be computed from a button number by one offset.
  const Case cases[] = {{1, "JOY1 X+"},    {12, "JOY1 RZ-"},  {13, "JOY1 B1"},   {29, "JOY1 B17"},  {58, "JOY1 B18"},
                        {70, "JOY1 P0U"},  {85, "JOY1 P3L"},  {102, "JOY1 S0+"}, {109, "JOY2 S1-"}, {160, "JOY1 B32"},
                        {161, "JOY2 B17"}, {177, "JOY3 B17"}, {192, "JOY3 B32"}, {138, "JOY3 P0U"}};
  for (const Case& c : cases) EXPECT_STREQ(GetControllerInputName(c.code), c.name) << c.code;
  // A set drops duplicates, so its size equals the number of codes only if no two codes share a
  // name.
  std::set<std::string> names;
  for (std::int32_t code = 1; code <= kHighestInputCode; ++code) {
    const char* name = GetControllerInputName(code);
    ASSERT_NE(name, nullptr) << code;
    EXPECT_LE(std::strlen(name), 8u);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kHighestInputCode)) << "every code names one input";
}

TEST(ControlNamesTest, PressedKeyNameForTheMappingPage) {
  HWInputRig rig;
  rig.Start();
  rig.Key(28, true);
  rig.Frame();
  std::string name;
  std::int32_t code = 0;
  EXPECT_TRUE(rig.input->GetPressedKeyName(name, code));
  EXPECT_EQ(code, 28);
  EXPECT_EQ(name, "ENTER");
  // Written straight into the pressed list. The code is filled in even when the result is false,
  // so callers must go by the return value before using the name.
  rig.input->keyboard.pressed[0] = 128;
  EXPECT_FALSE(rig.input->GetPressedKeyName(name, code));
  EXPECT_EQ(code, 128);
  rig.input->SetInputMode(4);
  EXPECT_FALSE(rig.input->GetPressedKeyName(name, code)) << "keys do not drive controls";
}

TEST(ControlNamesTest, QuickChatNames) {
  struct Case {
    const char* text;
    int n;
    const char* name;
  };
  // The vote commands match in any letter case and get a fixed spelling, and another command loses
  // only its slash. Text that is not a command, or is empty, falls back to the number, where 13
  // gives #1.
  const Case cases[] = {{"/VOTE YES", 3, "Vote Yes"}, {"/vote no", 11, "Vote No"},   {"/Ping", 12, "Ping"},
                        {"", 1, "Quick Chat #1"},     {"hello", 7, "Quick Chat #7"}, {"hello", 13, "Quick Chat #1"}};
  for (const Case& c : cases) EXPECT_EQ(GetQuickChatName(c.text, c.n), c.name) << c.text << " " << c.n;
}

}  // namespace
