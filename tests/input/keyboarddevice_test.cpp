/*
 * Checks how the keyboard device turns held keys into presses, a list of pressed keys and
 * suppressed keys. Key puts an event through the window system and Poll then moves the clock and
 * reads the device, so a key change shows only after the next Poll. A press is not the same as a
 * held key: the key's mode and the repeat times decide on which polls a held key reports one. Each
 * case builds its own rig, so neither held keys nor the clock carry over.
 */
#include "input/keyboarddevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inputfixture.h"

namespace {

constexpr int kA = 30;
constexpr int kSpace = 57;
constexpr int kShift = 42;
constexpr int kCapsLock = 58;
constexpr int kNumLock = 69;
constexpr int kDigit2 = 3;

// The polls (from 1) on which a held key reported a press.
std::vector<int> PressPolls(KeyboardRig& rig, int code, int polls, float frame) {
  std::vector<int> presses;
  // The caller presses the key beforehand and nothing releases it here, so the polls found all
  // belong to one long hold.
  for (int poll = 1; poll <= polls; ++poll) {
    rig.Poll(frame);
    if (rig.keyboard.KeyPressed(code)) presses.push_back(poll);
  }
  return presses;
}

TEST(KeyboardDeviceTest, HeldKeysReportPressesByTheirMode) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    float delay, interval;
    std::vector<int> presses;
  };
  // Polls are 0.125 s apart. The first press comes on poll 1, the 0.5 s delay is four polls and
  // leads to poll 5, and each 0.25 s interval is two more: 7 and 9. The once and continuous modes
  // get the same times and must ignore them.
  const Case cases[] = {
      {"repeat after the delay, then every interval", 1, 0.5f, 0.25f, {1, 5, 7, 9}},
      {"repeat without delay or interval", 1, 0.0f, 0.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"once", 0, 0.5f, 0.25f, {1}},
      {"continuous", 2, 0.5f, 0.25f, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    KeyboardRig rig;
    rig.keyboard.SetRepeatRate(c.delay, c.interval);
    rig.keyboard.SetKeyMode(kA, c.mode);
    rig.Key(kA, true);
    EXPECT_EQ(PressPolls(rig, kA, 9, 0.125f), c.presses) << c.name;
  }
}

TEST(KeyboardDeviceTest, PressedListCarriesTheModifiers) {
  struct Case {
    const char* name;
    std::vector<int> held;
    int key;
    std::uint16_t entry;
  };
  // An entry holds the key code in its low byte and the modifier flags above it. CapsLock reverses
  // Shift for letters only, so with both held A is listed plain while the digit 2 keeps its Shift
  // flag.
  const Case cases[] = {
      {"shift and a letter", {kShift, kA}, kA, kA | KeyboardDevice::kShiftFlag},
      {"caps lock undoes shift on letters", {kShift, kCapsLock, kA}, kA, kA},
      {"caps lock alone shifts letters", {kCapsLock, kA}, kA, kA | KeyboardDevice::kShiftFlag},
      {"caps lock leaves digits", {kShift, kCapsLock, kDigit2}, kDigit2, kDigit2 | KeyboardDevice::kShiftFlag},
      {"num lock held", {kNumLock, kA}, kA, kA | KeyboardDevice::kNumLockFlag},
      {"right ctrl", {157, kA}, kA, kA | KeyboardDevice::kCtrlFlag},
  };
  for (const Case& c : cases) {
    KeyboardRig rig;
    for (int key : c.held) rig.Key(key, true);
    rig.Poll(0.1f);
    bool found = false;
    // The modifier keys may be listed too, so the key is looked up by its low byte and not
    // expected at a fixed place.
    for (int i = 0; i < rig.keyboard.pressedCount; ++i)
      if ((rig.keyboard.pressed[static_cast<std::size_t>(i)] & 0xFF) == c.key) {
        EXPECT_EQ(rig.keyboard.pressed[static_cast<std::size_t>(i)], c.entry) << c.name;
        found = true;
      }
    // Without this, a key missing from the list would skip the comparison and the case would pass.
    EXPECT_TRUE(found) << c.name;
  }
}

TEST(KeyboardDeviceTest, SuppressedKeyReadsUpForItsTimeThenPressesOnce) {
  struct Case {
    const char* name;
    float seconds;
    std::vector<int> presses;  // polls of 0.125 s after the suppression
  };
  const Case cases[] = {
      {"half a second", 0.5f, {4}},
      {"no time: a fresh press at once", 0.0f, {1}},
      {"a negative time acts as none", -1.0f, {1}},
  };
  for (const Case& c : cases) {
    KeyboardRig rig;
    // Mode 0 gives one press per hold, so the later press shows that the end of the suppression
    // counts as a new one, although the key was not released.
    rig.keyboard.SetKeyMode(kSpace, 0);
    rig.Key(kSpace, true);
    rig.Poll(0.125f);
    ASSERT_TRUE(rig.keyboard.KeyPressed(kSpace)) << c.name;
    rig.keyboard.SuppressKey(kSpace, c.seconds, rig.now);
    EXPECT_EQ(rig.keyboard.KeyState(kSpace), 0) << c.name;
    EXPECT_EQ(rig.keyboard.pressed[0], 0) << c.name << ": the listed press is taken back";
    // Half a second is four polls of 0.125 s, so the key presses on poll 4 and then stays silent
    // for the rest of the eight.
    EXPECT_EQ(PressPolls(rig, kSpace, 8, 0.125f), c.presses) << c.name;
  }
}

TEST(KeyboardDeviceTest, FocusLossEmptiesTheListAndReleasesHeldKeys) {
  KeyboardRig rig;
  rig.keyboard.SetKeyMode(kA, 2);
  rig.Key(kA, true);
  rig.Poll(0.1f);
  ASSERT_TRUE(rig.keyboard.KeyPressed(kA));
  rig.focused = false;
  // The window system still has the key down; the lost focus alone must make it read as up.
  rig.Poll(0.1f);
  EXPECT_EQ(rig.keyboard.pressedCount, 0);
  EXPECT_FALSE(rig.keyboard.KeyDown(kA)) << "a throttle key held when the focus went must not keep driving";
  EXPECT_FALSE(rig.keyboard.KeyPressed(kA));
  rig.focused = true;
  rig.Poll(0.1f);
  EXPECT_TRUE(rig.keyboard.KeyPressed(kA)) << "still held when the focus comes back: pressed again";
}

TEST(KeyboardDeviceTest, MoreKeysThanTheListHoldsAreCutAtItsEnd) {
  KeyboardRig rig;
  // Codes 2 to 41, forty keys, all held before the one poll.
  for (int code = 2; code < 2 + 40; ++code) rig.Key(code, true);
  rig.Poll(0.1f);
  EXPECT_EQ(rig.keyboard.pressedCount, KeyboardDevice::kMaxPressed);
  // The list fills in order of key code from 2 upwards. The mask removes modifier flags, which can
  // be set because left Ctrl, code 29, is among the held keys.
  EXPECT_EQ(rig.keyboard.pressed[KeyboardDevice::kMaxPressed - 1] & 0xFF, 2 + KeyboardDevice::kMaxPressed - 1);
  EXPECT_TRUE(rig.keyboard.KeyPressed(41)) << "keys past the list still have their state";
}

TEST(KeyboardDeviceTest, WithoutADeviceNothingIsRead) {
  // Built without Setup, so it has no window system to read.
  KeyboardDevice keyboard;
  keyboard.Poll(0.1f, 1.0);
  EXPECT_EQ(keyboard.pressedCount, 0);
  EXPECT_EQ(keyboard.inputMode, 0u);
}

}  // namespace
