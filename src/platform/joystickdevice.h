#pragma once
// JoystickDevice: one game controller (wheel, pedals, stick, pad) read
// through SDL's joystick layer, in the shape the input module reads: eight
// axes as 0..65535 (SDL's value + 32768; an axis the device lacks reads the
// centre), 32 buttons (0x80 while pressed), four hats in hundredths of a
// degree clockwise from north (kHatCentred when centred or absent).
//
// Devices are listed in SDL's order. A device that goes away reads as lost
// until Reacquire finds it again by its GUID.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct _SDL_Joystick;

namespace platform {

struct JoystickState {
  static constexpr std::uint32_t kHatCentred = 0xFFFFFFFFu;
  std::array<std::int32_t, 8> axes{};
  std::array<std::uint32_t, 4> hats{};
  std::array<std::uint8_t, 32> buttons{};
};

struct JoystickInfo {
  int index = 0;  // SDL's device index
  std::string name;
  std::string guid;
};

// Counts as the device reports them (before any limit of the reader).
struct JoystickCaps {
  int axes = 0;
  int buttons = 0;
  int hats = 0;
  bool attached = false;
};

enum class JoystickRead { kOk, kLost, kFailed };

class JoystickDevice {
 public:
  JoystickDevice() = default;
  ~JoystickDevice();
  JoystickDevice(const JoystickDevice&) = delete;
  JoystickDevice& operator=(const JoystickDevice&) = delete;

  // The attached game controllers in SDL's order; empty when SDL's
  // joystick layer cannot start.
  static std::vector<JoystickInfo> Enumerate();

  // Opens the device; false (nothing open) when it cannot be.
  bool Open(const JoystickInfo& info);
  void Close();
  bool IsOpen() const { return joystick_ != nullptr; }
  const JoystickInfo& Info() const { return info_; }
  JoystickCaps Caps() const;
  // Range of every axis as this layer reports it.
  static constexpr std::int32_t kAxisMin = 0;
  static constexpr std::int32_t kAxisMax = 65535;

  // Updates SDL's joystick state and reads it. kLost when the device went
  // away (the state unchanged).
  JoystickRead Read(JoystickState& state);
  // Opens the device again when one with the same GUID is attached.
  bool Reacquire();
  // SDL's handle, for the platform layer's haptic devices.
  _SDL_Joystick* Handle() const { return joystick_; }

 private:
  _SDL_Joystick* joystick_ = nullptr;
  JoystickInfo info_;
  bool subsystemStarted_ = false;
};

// Starts SDL's joystick layer (counted; every call pairs with a stop).
bool StartJoystickLayer();
void StopJoystickLayer();

}  // namespace platform
