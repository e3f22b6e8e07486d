#pragma once
// The system's own key translation: the keymap of an XKB layout, compiled
// from the installed layout data (no display server needed), turns a key
// with its modifiers into a character.
#include <cstdint>
#include <string>

namespace platform {

struct KeyModifiers {
  bool shift = false;
  bool altGr = false;
  bool capsLock = false;
  bool numLock = false;
};

// The ISO 8859-1 character the key (set-1 scan code) types under the layout
// ("de", "fr", ...; "name(variant)" for a variant): 0 when it types none or
// one outside that set; -1 when the layout cannot be compiled.
int XkbKeyCharacter(const std::string& layout, int scanCode, const KeyModifiers& modifiers);

}  // namespace platform
