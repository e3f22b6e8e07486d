/*
 * Chooses the skin names for a slot's car from its vehicle list entry and passes them to
 * ApplyTeamTextures, which puts the textures on the materials numbered for that slot.
 */
#include "vehiclegfx/slotskins.h"

#include <cstdio>

#include "profile/content/vehiclelist.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/teamtextures.h"

void LoadSkinTextures(const Slot& slot, std::string& livery, const std::string& helmet, std::int32_t skinSlot,
                      const char* suffix, const Scene* scene) {
  const VehicleEntry* entry = vehicleList.Entry(slot.entry.vehicleIndex);
  if (entry == nullptr) return;
  // The player's own skin; a replayed car shows the one it was recorded with.
  const std::int32_t kind = slot.ControlKind();
  const std::string playerSkin =
      kind == SessionCar::kLocalPlayer || kind == SessionCar::kReplay ? slot.skin : std::string();
  char number[16];
  std::snprintf(number, sizeof number, "_%03d", slot.Id());
  // The names are chosen from livery before ApplyTeamTextures starts, so its overwriting of livery
  // cannot change them.
  ApplyTeamTextures(entry, ChooseSkinNames(*entry, playerSkin, livery, helmet), &livery,
                    suffix != nullptr ? suffix : number, scene, skinSlot);
}
