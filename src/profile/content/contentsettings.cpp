/*
 * Hands out the registered items, or else one spare record, built on first use and kept with
 * whatever was written to it.
 */
#include "profile/content/contentsettings.h"

#include "profile/playerfile/playerfileitems.h"

namespace {

PlayerFileItems* registered = nullptr;

PlayerFileItems& SpareItems() {
  static PlayerFileItems spare;
  return spare;
}

}  // namespace

PlayerFileItems& contentSettings() { return registered != nullptr ? *registered : SpareItems(); }

void SetContentSettings(PlayerFileItems* items) { registered = items; }
