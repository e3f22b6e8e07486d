#pragma once
// ControlBinding: what one game control is bound to. kind 0 is a keyboard key
// (code = set-1 scan code, 89 = no key), kind 1 a controller input (code 1 to
// 192, see controltable.h); any other kind binds nothing. Stored in the
// controller file as "(kind, code)".
#include <cstdint>

struct ControlBinding {
  static constexpr std::int32_t kKey = 0;
  static constexpr std::int32_t kControllerInput = 1;
  static constexpr std::int32_t kNoKey = 89;

  std::int32_t kind = kKey;
  std::int32_t code = kNoKey;

  // Everything counts as bound except the key binding without a key.
  bool IsBound() const { return !(kind == kKey && code == kNoKey); }
  bool operator==(const ControlBinding&) const = default;
};
static_assert(sizeof(ControlBinding) == 8, "a binding is two 32-bit integers");

inline constexpr ControlBinding KeyBinding(std::int32_t code) { return {ControlBinding::kKey, code}; }
inline constexpr ControlBinding InputBinding(std::int32_t code) { return {ControlBinding::kControllerInput, code}; }
