/*
 * Turns raw key levels into per-key states and a list of presses. Poll reads every level first,
 * then moves each key's state on from its previous value, its mode and its repeat timer, and
 * finally adjusts the list for code 58. Setup must supply a window source, or Poll does nothing.
 * The states persist between polls, so clearing one makes a key that is still held count as newly
 * pressed.
 */
#include "input/keyboarddevice.h"

#include <algorithm>
#include <cmath>

#include "platform/windowsystem.h"

namespace {

constexpr int kCapsLock = 58;

bool IsLetterKey(int code) {
  return (code >= 16 && code <= 25) || (code >= 30 && code <= 38) || (code >= 44 && code <= 50);
}

}  // namespace

void KeyboardDevice::Setup(Source source) {
  keyModes.fill(1);
  keyStates.fill(0);
  repeatTimer.fill(0.0f);
  // Delays are stored negative because the repeat timers count up to zero.
  repeatDelay = -0.5f;
  repeatInterval = -0.1f;
  inputMode = 1;
  source_ = std::move(source);
  deviceType = HasDevice() ? 19 : 0;
}

void KeyboardDevice::Release() {
  deviceType = 0;
  source_ = Source{};
}

void KeyboardDevice::Poll(float elapsed, double now) {
  if (!HasDevice()) return;
  pressedCount = 0;
  if (source_.hasFocus && !source_.hasFocus()) {
    // A key held when the focus went would otherwise keep driving until the
    // focus came back: every key counts as released.
    keyStates.fill(0);
    return;
  }
  std::array<bool, kKeyCount> down{};
  for (int code = 0; code < kKeyCount; ++code) down[static_cast<std::size_t>(code)] = source_.windows->IsKeyDown(code);

  // Taken from the raw levels, so a suppressed modifier key still marks the other keys' entries.
  std::uint16_t modifiers = 0;
  if (down[29] || down[157]) modifiers |= kCtrlFlag;
  if (down[56] || down[184]) modifiers |= kAltFlag;
  if (down[69]) modifiers |= kNumLockFlag;
  if (down[42] || down[54]) modifiers |= kShiftFlag;

  for (int code = 1; code < kKeyCount; ++code) {
    const auto k = static_cast<std::size_t>(code);
    std::uint8_t& state = keyStates[k];
    // A key still held when its suppression ends starts from 0 and so reports a new press.
    if (!down[k] || now < suppressUntil[k]) {
      state = 0;
      continue;
    }
    if ((state & 1) != 0) {
      switch (keyModes[k]) {
        case 0:
          state = 1;
          break;
        case 1:
          // The timer climbs from -0.5 after the first press, then from -0.1. At 0.06 s a poll,
          // -0.1 goes to -0.04 and then 0.02, which is a press; the surplus 0.02 is dropped, and
          // one poll gives at most one press.
          repeatTimer[k] += elapsed;
          state = 1;
          if (repeatTimer[k] >= 0.0f) {
            state = 3;
            repeatTimer[k] = repeatInterval;
          }
          break;
        // Other modes leave the state at 3, so a held key reports a press at every poll.
        default:
          break;
      }
    } else {
      state = 3;
      repeatTimer[k] = repeatDelay;
    }
    // More keys than the list holds in one poll: the rest are not listed.
    if ((state & 2) != 0 && pressedCount < kMaxPressed)
      pressed[static_cast<std::size_t>(pressedCount++)] = static_cast<std::uint16_t>(code | modifiers);
  }

  if (down[kCapsLock]) {
    for (int i = 0; i < pressedCount; ++i) {
      std::uint16_t& entry = pressed[static_cast<std::size_t>(i)];
      // Flipping rather than setting the flag lets Shift cancel it: 0x801E becomes 0x001E. The
      // mask strips the modifier bits before the letter test.
      if (IsLetterKey(entry & 0xFF)) entry ^= kShiftFlag;
    }
  }
}

void KeyboardDevice::SetRepeatRate(float delay, float interval) {
  // Either sign is accepted: 0.5 and -0.5 both store -0.5.
  repeatDelay = -std::fabs(delay);
  repeatInterval = -std::fabs(interval);
}

void KeyboardDevice::SetAllKeyStates(std::uint8_t mode) { keyModes.fill(mode); }

void KeyboardDevice::SetTextEntryModes() {
  keyModes.fill(1);
  for (int code : {29, 56, 184, 42, 54}) keyModes[static_cast<std::size_t>(code)] = 2;
  // Mode 0 gives these two a single press however long they are held.
  for (int code : {1, 28}) keyModes[static_cast<std::size_t>(code)] = 0;
}

// Modes and repeat timers are kept; a key still down gets a fresh press and a fresh delay at the
// next poll.
void KeyboardDevice::ClearKeys() {
  pressedCount = 0;
  keyStates.fill(0);
  suppressUntil.fill(0.0);
  pressed.fill(0);
}

void KeyboardDevice::SuppressKey(int code, float seconds, double now) {
  if (code < 0 || code >= kKeyCount) return;
  const auto k = static_cast<std::size_t>(code);
  keyStates[k] = 0;
  const auto listed = std::find(pressed.begin(), pressed.begin() + pressedCount, static_cast<std::uint16_t>(code));
  // The entry is blanked, not removed, so pressedCount stays and readers can meet a 0. Poll never
  // lists code 0 itself.
  if (listed != pressed.begin() + pressedCount) *listed = 0;
  // Zero or negative seconds also cancel an earlier suppression.
  suppressUntil[k] = seconds > 0.0f ? now + seconds : 0.0;
}

void KeyboardDevice::SetKeyMode(int code, std::int32_t mode) {
  if (code < 0 || code >= kKeyCount) return;
  keyModes[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(mode);
}

std::uint8_t KeyboardDevice::KeyState(int code) const {
  if (code < 0 || code >= kKeyCount) return 0;
  return keyStates[static_cast<std::size_t>(code)];
}
