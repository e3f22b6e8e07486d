// Typed keys into characters: the built-in family tables, the NumLock and
// CapsLock rules, the override and the system's own translation.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "input/scancodetranslator.h"
#include "platform/keyboardlayout.h"
#include "platform/xkbkeymap.h"

namespace {

// The flags are added to the scan code with OR, so one number carries the key and its modifiers.
constexpr std::int32_t kShift = ScanCodeTranslator::kShiftFlag;
constexpr std::int32_t kAltGr = ScanCodeTranslator::kAltGrFlag;
constexpr std::int32_t kNumLock = ScanCodeTranslator::kNumLockFlag;
// Windows language ids: the low ten bits name the language and the rest the country, so 0x0C07 in
// the table below is German too and takes the German letters.
constexpr std::uint16_t kUs = 0x0409;
constexpr std::uint16_t kGerman = 0x0407;
constexpr std::uint16_t kFrench = 0x040C;
constexpr std::uint16_t kDanish = 0x0406;

TEST(ScanCodeTest, FamilyTables) {
  struct Case {
    std::uint16_t layout;
    std::int32_t key;
    int character;  // ISO 8859-1
  };
  // A result of 0 means no character, as for Escape, the function keys and the keypad without
  // NumLock. AltGr on a key with no third character gives the plain one, so AltGr with the US 1
  // key is still '1'. The keypad's decimal key, 0x53, types without NumLock and follows the
  // country: a point in the US, a comma in Germany.
  const Case cases[] = {
      {kUs, 0x02, '1'},           {kUs, 0x02 | kShift, '!'},  {kUs, 0x02 | kAltGr, '1'},  {kUs, 0x10, 'q'},
      {kUs, 0x10 | kShift, 'Q'},  {kUs, 0x1A, '['},           {kUs, 0x1A | kShift, '{'},  {kUs, 0x27, ';'},
      {kUs, 0x27 | kShift, ':'},  {kUs, 0x28, '\''},          {kUs, 0x28 | kShift, '"'},  {kUs, 0x2B, '\\'},
      {kUs, 0x2B | kShift, '|'},  {kUs, 0x53, '.'},           {kUs, 0x53 | kShift | kAltGr, '.'},
      {0x7777, 0x10, 'q'},  // an unknown id takes the default table
      {kUs, 0x01, 0},             {kUs, 0x3B, 0},             {kUs, 0x57, 0},             {kUs, 0x47, 0},
      {kGerman, 0x15, 'z'},       {kGerman, 0x15 | kShift, 'Z'}, {kGerman, 0x2C, 'y'},    {kGerman, 0x2C | kShift, 'Y'},
      {kGerman, 0x03, '2'},       {kGerman, 0x03 | kShift, '"'}, {kGerman, 0x03 | kAltGr, 0xB2},
      {kGerman, 0x10 | kAltGr, '@'}, {kGerman, 0x1A, 0xFC},   {kGerman, 0x1A | kShift, 0xDC}, {kGerman, 0x28, 0xE4},
      {kGerman, 0x28 | kShift, 0xC4}, {kGerman, 0x0C, 0xDF},  {kGerman, 0x0C | kShift, '?'}, {kGerman, 0x0C | kAltGr, '\\'},
      {kGerman, 0x56, '<'},       {kGerman, 0x56 | kShift, '>'}, {kGerman, 0x56 | kAltGr, '|'}, {kGerman, 0x53, ','},
      {0x0C07, 0x15, 'z'},
      {kFrench, 0x10, 'a'},       {kFrench, 0x11, 'z'},       {kFrench, 0x1E, 'q'},       {kFrench, 0x2C, 'w'},
      {kFrench, 0x32, ','},       {kFrench, 0x32 | kShift, '?'}, {kFrench, 0x0B | kAltGr, '@'},
      {kDanish, 0x1A, 0xE5},      {kDanish, 0x1A | kShift, 0xC5}, {kDanish, 0x27, 0xE6},  {kDanish, 0x27 | kShift, 0xC6},
      {kDanish, 0x28, 0xF8},      {kDanish, 0x28 | kShift, 0xD8}, {kDanish, 0x03 | kAltGr, '@'},
      {kUs, 0x39 | kShift, ' '},  {kGerman, 0x39 | kAltGr, ' '},
      {kGerman, 0x47 | kNumLock, '7'}, {kUs, 0x52 | kNumLock, '0'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TranslateLayoutKey(c.key, c.layout, 0, 0), c.character) << std::hex << c.layout << " key " << c.key;
  // The French row gives signs when plain and digits with Shift. The cast to unsigned char matters
  // where char is signed: '\xE9' would otherwise be -23 and not 0xE9.
  const char frenchDigits[] = {'&', '\xE9', '"', '\'', '(', '-', '\xE8', '_', '\xE7', '\xE0'};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(TranslateLayoutKey(0x02 + i, kFrench, 0, 0), static_cast<unsigned char>(frenchDigits[i])) << i;
    // Ten keys from 0x02 to 0x0B, with the 0 at the end of the row.
    EXPECT_EQ(TranslateLayoutKey((0x02 + i) | kShift, kFrench, 0, 0), "1234567890"[i]) << i;
  }
  EXPECT_EQ(TranslateLayoutKey(0x15, kUs, kGerman, 0), 'z') << "the override forces the German table";
  // The last argument is the character to give back when the override leaves the built-in tables
  // out.
  EXPECT_EQ(TranslateLayoutKey(0x15, kUs, 1, 0x41), 0x41) << "override 1: the fallback";
}

// The translator on a keyboard of the given layout with the given toggles.
struct Keyboard {
  explicit Keyboard(const char* layout) { platform::SetKeyboardLayoutName(layout); }
  ~Keyboard() { platform::SetKeyboardLayoutName(""); }
  std::int32_t Type(std::int32_t keyCode) {
    // Made on the first typed key, so a test can still set the toggles and the override after
    // building the object. Both are asked through this object at the time of use, so later changes
    // reach the translator.
    if (translator == nullptr) {
      translator = std::make_unique<ScanCodeTranslator>();
      translator->toggled = [this](int key) { return toggled.count(key) != 0; };
      translator->layoutOverride = [this] { return layoutOverride; };
    }
    return translator->ScanCodeToChar(keyCode);
  }
  std::unique_ptr<ScanCodeTranslator> translator;
  std::set<int> toggled;
  std::int32_t layoutOverride = 0;
};

TEST(ScanCodeTest, LockKeysOverrideAndSystemTranslation) {
  {
    Keyboard german("de");
    german.toggled = {ScanCodeTranslator::kCapsLockKey};
    // The German digit row follows CapsLock as if Shift were held, while the English one below
    // does not.
    EXPECT_EQ(german.Type(0x02), '!') << "CapsLock shifts the German digit row";
    EXPECT_EQ(german.Type(0x10), 'Q');
  }
  {
    Keyboard english("us");
    english.toggled = {ScanCodeTranslator::kCapsLockKey};
    EXPECT_EQ(english.Type(0x02), '1') << "on an English keyboard only the letters";
    EXPECT_EQ(english.Type(0x10), 'Q');
    // Shift and CapsLock together cancel out on a letter.
    EXPECT_EQ(english.Type(0x10 | kShift), 'q');
    // A bit set above the scan code 0x39 does not stop the space from being typed.
    EXPECT_EQ(english.Type(0x8039), ' ');
  }
  {
    Keyboard keypad("fr");
    EXPECT_EQ(keypad.Type(0x47), 0) << "NumLock off: the keypad types nothing";
    keypad.toggled = {ScanCodeTranslator::kNumLockKey};
    EXPECT_EQ(keypad.Type(0x47), 0) << "the toggle is noticed only through the NumLock key";
    // The NumLock key types nothing itself, but it makes the translator read the toggle again, so
    // the next keypad key gives its digit.
    EXPECT_EQ(keypad.Type(ScanCodeTranslator::kNumLockKey), 0);
    EXPECT_EQ(keypad.Type(0x47), '7');
  }
  {
    Keyboard system("de");
    // Here the answer comes from the system's keymap for the layout name and not from the built-in
    // tables.
    system.layoutOverride = 1;
    EXPECT_EQ(system.Type(0x15), 'z') << "override 1: the system's German keymap";
    EXPECT_EQ(system.Type(0x1A | kShift), 0xDC);
  }
  {
    Keyboard unknown("nosuchlayout");
    unknown.layoutOverride = 1;
    EXPECT_EQ(unknown.Type(0x10), 0) << "a layout the system cannot compile gives nothing";
  }
  Keyboard later("us");
  EXPECT_EQ(later.Type(0x15), 'y');
  // The first Type has already fixed the layout, so the new name has no effect on this translator.
  platform::SetKeyboardLayoutName("de");
  EXPECT_EQ(later.Type(0x15), 'y') << "the layout is read once";
}

TEST(ScanCodeTest, OurGermanAndFrenchTablesAgreeWithTheSystemOnLettersAndDigits) {
  struct Family {
    const char* xkb;
    std::uint16_t layout;
  };
  const Family families[] = {{"de", kGerman}, {"fr", kFrench}};
  for (const Family& f : families)
    for (int code = 0x02; code <= 0x32; ++code)
      for (bool shift : {false, true}) {
        platform::KeyModifiers modifiers;
        modifiers.shift = shift;
        const int system = platform::XkbKeyCharacter(f.xkb, code, modifiers);
        // Keeps digits, plain letters and the characters from 0xC0 up, where ISO 8859-1 has its
        // accented letters. Punctuation is passed over, and so is a key for which the system gives
        // 0.
        const bool letterOrDigit = (system >= '0' && system <= '9') || (system >= 'a' && system <= 'z') ||
                                   (system >= 'A' && system <= 'Z') || system >= 0xC0;
        if (!letterOrDigit) continue;
        // The system's answer is the expected value, so a failure points at an entry of the
        // built-in table; override 0 and fallback 0 make sure that table is the one asked.
        EXPECT_EQ(TranslateLayoutKey(code | (shift ? kShift : 0), f.layout, 0, 0), system)
            << f.xkb << " key " << std::hex << code << (shift ? " shifted" : "");
      }
}

}  // namespace
