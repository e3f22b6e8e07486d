#pragma once
// ScanCodeTranslator: typed keys into characters for chat and text boxes.
// A key code is a set-1 scan code in its low 12 bits with the flags 0x1000
// Ctrl, 0x2000 AltGr, 0x4000 NumLock and 0x8000 Shift. The built-in tables
// of the keyboard's layout family answer first (or of "Keyboard Layout
// Override" when set; 1 asks the system instead); a key they leave without a
// character goes through the system's translation for the layout. Every
// character is one ISO 8859-1 byte.
#include <cstdint>
#include <functional>
#include <string>

class ScanCodeTranslator {
 public:
  static constexpr std::int32_t kShiftFlag = 0x8000;
  static constexpr std::int32_t kNumLockFlag = 0x4000;
  static constexpr std::int32_t kAltGrFlag = 0x2000;
  static constexpr int kNumLockKey = 0x45;
  static constexpr int kCapsLockKey = 0x3A;

  // The lock keys' toggles; null: both off.
  std::function<bool(int scanCode)> toggled;
  // "Keyboard Layout Override" at each call; null: 0.
  std::function<std::int32_t()> layoutOverride;

  // The character of the key, 0 when it gives none. The keyboard's layout is
  // read at the first call and kept; NumLock's toggle is read at the first
  // call and whenever the NumLock key itself passes through.
  std::int32_t ScanCodeToChar(std::int32_t keyCode);

 private:
  bool Toggled(int scanCode) const { return toggled && toggled(scanCode); }

  bool layoutRead_ = false;
  std::uint16_t layout_ = 0;
  std::string layoutName_;
  bool numLockRead_ = false;
  bool numLock_ = false;
  bool systemFailed_ = false;
};

// The built-in tables' character: space for the space bar, digits on the
// keypad with NumLock, otherwise the family table of the layout (override
// when not 0) by Shift and AltGr; the fallback for layout 1.
std::int32_t TranslateLayoutKey(std::int32_t keyCode, std::uint16_t layout, std::int32_t layoutOverride,
                                std::int32_t fallback);
