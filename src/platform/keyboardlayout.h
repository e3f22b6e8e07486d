#pragma once
// The keyboard layout as a Windows language id (0x0409 for US English), the
// form the program traces and keys its scan-code tables by. Taken from the
// XKB layout name ("us", "de", ...: the first of XKB_DEFAULT_LAYOUT's list,
// else US English); tests and the front-end script may set the name.
#include <cstdint>
#include <string>

namespace platform {

// The language id of an XKB layout name; US English for names not known.
std::uint16_t LanguageIdOfLayout(const std::string& xkbLayout);
// The current layout's XKB name ("us" when none is set).
std::string KeyboardLayoutName();
// The current layout's language id.
std::uint16_t KeyboardLanguageId();
// Replaces the layout name read from the environment; empty goes back to it.
void SetKeyboardLayoutName(const std::string& xkbLayout);
// The layout handle as the program traces it: the language id in both halves.
inline std::uint32_t KeyboardLayoutHandle() {
  const std::uint32_t id = KeyboardLanguageId();
  return (id << 16) | id;
}

}  // namespace platform
