#include "vehiclegfx/slotskins.h"

#include <cstdio>

#include "profile/content/vehiclelist.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/teamtextures.h"

void LoadSkinTextures(const Slot& slot, std::string& livery, const std::string& helmet, std::int32_t skinSlot,
                      const char* suffix, const Scene* scene) {
  const VehicleEntry* entry = vehicleList.Entry(slot.entry.vehicleIndex);
  if (entry == nullptr) return;
  const std::string playerSkin = slot.ControlKind() == SessionCar::kLocalPlayer ? slot.skin : std::string();
  char number[16];
  std::snprintf(number, sizeof number, "_%03d", slot.Id());
  ApplyTeamTextures(entry, ChooseSkinNames(*entry, playerSkin, livery, helmet), &livery,
                    suffix != nullptr ? suffix : number, scene, skinSlot);
}
