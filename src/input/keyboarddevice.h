#pragma once
// KeyboardDevice: polled once a frame, it asks the window system for every
// key and keeps a state per key; whether a held key reports a press again
// depends on its trigger mode (once, repeating, continuous). Each poll also
// lists the keys that reported a press, together with the modifiers down.
//
// Key states: 0 up; 1 down, no press this poll; 3 down with a press this
// poll (bit 1 is the press). The keyboard is read only while the program's
// window has the focus; when it has not, every key counts as released.
#include <array>
#include <cstdint>
#include <functional>

namespace platform {
class WindowSystem;
}

class KeyboardDevice {
 public:
  static constexpr int kKeyCount = 256;
  static constexpr int kMaxPressed = 24;
  static constexpr std::uint16_t kCtrlFlag = 0x1000;
  static constexpr std::uint16_t kAltFlag = 0x2000;
  static constexpr std::uint16_t kNumLockFlag = 0x4000;
  static constexpr std::uint16_t kShiftFlag = 0x8000;

  // Where the key levels and the window's focus come from; null: no device.
  struct Source {
    const platform::WindowSystem* windows = nullptr;
    std::function<bool()> hasFocus;
  };

  // Every key repeating, delay 0.5 s and interval 0.1 s, keys drive the
  // controls; the device from the source.
  void Setup(Source source);
  void Release();
  bool HasDevice() const { return source_.windows != nullptr; }

  // Reads the keys; elapsed is the frame time, now the real-time clock
  // (for suppression), both in seconds.
  void Poll(float elapsed, double now);
  void SetRepeatRate(float delay, float interval);
  void SetAllKeyStates(std::uint8_t mode);
  void SetTextEntryModes();
  void ClearKeys();
  // The key reads as up now and, for a positive time, that many seconds more.
  void SuppressKey(int code, float seconds, double now);

  void SetKeyMode(int code, std::int32_t mode);
  std::uint8_t KeyState(int code) const;
  bool KeyDown(int code) const { return (KeyState(code) & 1) != 0; }
  bool KeyPressed(int code) const { return (KeyState(code) & 2) != 0; }

  std::int32_t deviceType = 0;
  std::uint32_t inputMode = 0;
  std::array<std::uint8_t, kKeyCount> keyModes{};
  std::array<std::uint8_t, kKeyCount> keyStates{};
  std::array<float, kKeyCount> repeatTimer{};
  std::array<double, kKeyCount> suppressUntil{};
  float repeatDelay = 0.0f;
  float repeatInterval = 0.0f;
  std::int32_t pressedCount = 0;
  std::array<std::uint16_t, kMaxPressed> pressed{};

 private:
  Source source_;
};
