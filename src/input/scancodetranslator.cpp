/*
 * Turns a key code with modifier flags into a character, trying built-in tables before the
 * system's layout. ScanCodeToChar caches the layout, folds the lock keys into the flags and calls
 * TranslateLayoutKey; a result of 0 sends the key on to the system translation. The cached layout
 * and NumLock state carry over from call to call.
 */
#include "input/scancodetranslator.h"

#include <algorithm>

#include "foundation/base/trace.h"
#include "input/layouttables.h"
#include "platform/keyboardlayout.h"
#include "platform/xkbkeymap.h"

namespace {

constexpr int kCodeMask = 0xFFF;
constexpr int kSpaceKey = 0x39;
constexpr std::int32_t kShiftedSpace = 0x8039;
constexpr std::int32_t kSystemLayout = 1;

struct KeypadDigit {
  int scanCode;
  char digit;
};
constexpr KeypadDigit kKeypadDigits[] = {{0x47, '7'}, {0x48, '8'}, {0x49, '9'}, {0x4B, '4'}, {0x4C, '5'},
                                         {0x4D, '6'}, {0x4F, '1'}, {0x50, '2'}, {0x51, '3'}, {0x52, '0'}};

// Layouts whose CapsLock shifts every key, not just the letters.
constexpr std::uint16_t kCapsShiftsAll[] = {0x0407, 0x040C, 0x0C07, 0x140C, 0x180C};

// Goes by key position, so a letter outside these three runs, such as one on 0x27, ignores
// CapsLock unless the layout is in kCapsShiftsAll.
bool IsLetterKey(int code) {
  return (code >= 0x10 && code <= 0x19) || (code >= 0x1E && code <= 0x26) || (code >= 0x2C && code <= 0x32);
}

}  // namespace

std::int32_t TranslateLayoutKey(std::int32_t keyCode, std::uint16_t layout, std::int32_t layoutOverride,
                                std::int32_t fallback) {
  const int code = keyCode & kCodeMask;
  if (code == kSpaceKey) return ' ';
  // Without the flag, keypad keys fall through to the layout table.
  if ((keyCode & ScanCodeTranslator::kNumLockFlag) != 0)
    for (const KeypadDigit& key : kKeypadDigits)
      if (key.scanCode == code) return key.digit;
  const std::int32_t id = layoutOverride != 0 ? layoutOverride : layout;
  // ScanCodeToChar passes 0 as the fallback, so this id leads on to the system translation.
  if (id == kSystemLayout) return fallback;
  return LayoutCharacter(static_cast<std::uint16_t>(id), code, (keyCode & ScanCodeTranslator::kShiftFlag) != 0,
                         (keyCode & ScanCodeTranslator::kAltGrFlag) != 0);
}

std::int32_t ScanCodeTranslator::ScanCodeToChar(std::int32_t keyCode) {
  if (!layoutRead_) {
    layout_ = platform::KeyboardLanguageId();
    layoutName_ = platform::KeyboardLayoutName();
    layoutRead_ = true;
  }
  if (keyCode == kShiftedSpace) keyCode = kSpaceKey;
  const int code = keyCode & kCodeMask;
  // Kept from before the CapsLock flip: the system translation gets Shift and CapsLock separately,
  // so folding them together would apply CapsLock twice.
  const bool shiftHeld = (keyCode & kShiftFlag) != 0;
  std::int32_t flags = keyCode & ~kCodeMask;
  if (code == kNumLockKey || !numLockRead_) {
    numLock_ = Toggled(kNumLockKey);
    numLockRead_ = true;
  }
  // The toggle can only add the flag; one already set by the caller stays.
  if (numLock_) flags |= kNumLockFlag;
  const bool capsLock = Toggled(kCapsLockKey);
  if (capsLock) {
    const bool allKeys = std::find(std::begin(kCapsShiftsAll), std::end(kCapsShiftsAll), layout_) != std::end(kCapsShiftsAll);
    // With CapsLock on, 0x801E loses its Shift and is looked up unshifted, while 0x001E gains it.
    if (allKeys || IsLetterKey(code)) flags ^= kShiftFlag;
  }
  const std::int32_t c = TranslateLayoutKey(flags | code, layout_, layoutOverride ? layoutOverride() : 0, 0);
  if (c != 0) return c;
  platform::KeyModifiers modifiers;
  modifiers.shift = shiftHeld;
  modifiers.altGr = (keyCode & kAltGrFlag) != 0;
  modifiers.capsLock = capsLock;
  modifiers.numLock = numLock_;
  const int system = platform::XkbKeyCharacter(layoutName_, code, modifiers);
  if (system < 0) {
    // Logged once per translator; later failures return 0 silently.
    if (!systemFailed_) TRACE(1, "Keyboard layout \"%s\" cannot be compiled: no system key translation", layoutName_.c_str());
    systemFailed_ = true;
    return 0;
  }
  return system;
}
