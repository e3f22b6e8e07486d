#include "platform/xkbkeymap.h"

#include <xkbcommon/xkbcommon.h>

#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// Set-1 codes below 0x80 are the evdev key codes; XKB counts from 8.
constexpr int kXkbKeycodeOffset = 8;
constexpr int kLastPlainScanCode = 0x7F;

struct ContextFree {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapFree {
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct StateFree {
  void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

std::mutex keymapMutex;

// The compiled keymap of a layout (null when it cannot be compiled), kept
// for the rest of the run. The caller holds keymapMutex.
xkb_keymap* Keymap(const std::string& layout) {
  static std::unique_ptr<xkb_context, ContextFree> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
  static std::map<std::string, std::unique_ptr<xkb_keymap, KeymapFree>> keymaps;
  const auto found = keymaps.find(layout);
  if (found != keymaps.end()) return found->second.get();
  xkb_keymap* keymap = nullptr;
  if (context != nullptr) {
    std::string name = layout;
    std::string variant;
    if (const auto open = layout.find('('); open != std::string::npos && layout.back() == ')') {
      name = layout.substr(0, open);
      variant = layout.substr(open + 1, layout.size() - open - 2);
    }
    const xkb_rule_names names{"evdev", "pc105", name.c_str(), variant.c_str(), ""};
    // An empty name would compile the system default: refused like any unknown one.
    if (!name.empty()) keymap = xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  keymaps.emplace(layout, keymap);
  return keymap;
}

}  // namespace

int XkbKeyCharacter(const std::string& layout, int scanCode, const KeyModifiers& modifiers) {
  std::lock_guard<std::mutex> lock(keymapMutex);
  xkb_keymap* keymap = Keymap(layout);
  if (keymap == nullptr) return -1;
  if (scanCode <= 0 || scanCode > kLastPlainScanCode) return 0;
  std::unique_ptr<xkb_state, StateFree> state(xkb_state_new(keymap));
  if (state == nullptr) return 0;
  xkb_mod_mask_t depressed = 0;
  xkb_mod_mask_t locked = 0;
  const auto bit = [keymap](const char* name) -> xkb_mod_mask_t {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << index;
  };
  if (modifiers.shift) depressed |= bit(XKB_MOD_NAME_SHIFT);
  // AltGr is the third level's shift, on the fifth modifier in the usual rules.
  if (modifiers.altGr) depressed |= bit("Mod5");
  if (modifiers.capsLock) locked |= bit(XKB_MOD_NAME_CAPS);
  if (modifiers.numLock) locked |= bit(XKB_MOD_NAME_NUM);
  xkb_state_update_mask(state.get(), depressed, 0, locked, 0, 0, 0);
  const std::uint32_t c =
      xkb_keysym_to_utf32(xkb_state_key_get_one_sym(state.get(), static_cast<xkb_keycode_t>(scanCode + kXkbKeycodeOffset)));
  return c >= 0x20 && c <= 0xFF && c != 0x7F ? static_cast<int>(c) : 0;
}

}  // namespace platform
