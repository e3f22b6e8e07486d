/*
 * Hands out the registered player file items, or one shared static spare while the registered
 * pointer is null.
 */
#include "profile/contentsettings.h"

#include "profile/playerfileitems.h"

namespace {

PlayerFileItems* registered = nullptr;

PlayerFileItems& SpareItems() {
  static PlayerFileItems spare;
  return spare;
}

}  // namespace

PlayerFileItems& contentSettings() { return registered != nullptr ? *registered : SpareItems(); }

void SetContentSettings(PlayerFileItems* items) { registered = items; }
