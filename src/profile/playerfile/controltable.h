#pragma once
// The table of the 131 game controls, indexed by a fixed number. Each row
// holds the label the menus display, the controller-file key suffix (the
// line reads "Control - " + fileKey), the name plugins use for it, how it
// triggers and the key a fresh file binds it to. The table lives beside the controller file, which
// declares one binding entry per control; the input module reads it too.
//
// Controls 126 and 127 show as "Driving Aids" and "Vehicle Status" while
// their file keys are the other way round: only the index ties a control's
// line, name and plugin name together.
//
// Controller input codes (kind 1 bindings), per controller 1 / 2 / 3:
//   axis halves X+ X- Y+ Y- Z+ Z- RX+ RX- RY+ RY- RZ+ RZ-: 1-12 / 30-41 / 110-121
//   slider halves S0+ S0- S1+ S1-:                        102-105 / 106-109 / 154-157
//   buttons 1-16: 13-28 / 42-57 / 122-137;  button 17: 29 / 161 / 177
//   buttons 18-29: 58-69 / 162-173 / 178-189;  buttons 30-32: 158-160 / 174-176 / 190-192
//   hat h (0-3), direction d (0 up, 1 right, 2 down, 3 left): 70 / 86 / 138 + 4h + d
#include <array>
#include <cstdint>
#include <vector>

#include "profile/playerfile/controlbinding.h"

inline constexpr int kControlCount = 131;
inline constexpr int kControllerCount = 3;
inline constexpr int kAxisCount = 8;
inline constexpr int kAxisHalfCount = 16;
inline constexpr int kButtonCount = 32;
inline constexpr int kHatCount = 4;
inline constexpr int kHatDirectionCount = 16;
inline constexpr int kHighestInputCode = 192;

// Trigger modes: when a held input reports a press.
enum TriggerMode : std::int32_t {
  kTriggerOnce = 0,
  kTriggerRepeat = 1,
  kTriggerContinuous = 2,
  // The gear controls: continuous with "Gear Select Button Hold" on, else once.
  kTriggerByGearHold = -1,
};

struct ControlInfo {
  const char* displayName;  // null for the quick-chat controls (named from the player file)
  const char* fileKey;
  const char* pluginName;
  TriggerMode mode;
  std::int32_t defaultKey;  // the key of a new file; 89 = unbound
};

const std::array<ControlInfo, kControlCount>& ControlTable();

// The first and last quick-chat controls.
inline constexpr int kFirstQuickChatControl = 59;
inline constexpr int kLastQuickChatControl = 70;
inline constexpr int kFirstGearControl = 30;
inline constexpr int kLastGearControl = 37;

// Input codes of controller c (0-2): axis half (0-15 in the order above),
// button (0-31), hat direction (hat 0-3, direction 0-3).
std::int32_t AxisHalfCode(int controller, int half);
std::int32_t ButtonCode(int controller, int button);
std::int32_t HatDirectionCode(int controller, int hat, int direction);

// "JOY1 X+", "JOY2 B5", "JOY1 P0U" ...; "-EMPTY-" for 0; null above 192 or below 0.
const char* GetControllerInputName(std::int32_t code);
// The key's name by set-1 scan code; null outside 0-89 and 128-215.
const char* GetKeyName(std::int32_t code);
// The control-mapping page's filter of a captured key: Escape means no key
// (89); the lock keys, Print Screen and Pause cannot be bound (-1).
std::int32_t FilterBindableKey(std::int32_t code);

// Bindings a controller layout (1 keyboard, 2 first controller, 3 second
// controller) gives.
struct LayoutBinding {
  std::int32_t control;
  ControlBinding binding;
};
// The driving controls 0 to 5 of layout 1, 2 or 3.
const std::array<LayoutBinding, 6>& LayoutDrivingBindings(int layout);
// The keyboard bindings every layout shares (unbound ones included).
const std::vector<LayoutBinding>& LayoutCommonBindings();
