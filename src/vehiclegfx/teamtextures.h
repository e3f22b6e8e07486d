#pragma once
// Team paint: 23 paint materials of a car and its pit (bodywork, glass,
// wheels, driver, helmet, crew kit, extras, pit box) look for their pictures
// in the car's folder, first hit wins: the chosen skin or its "Misc"
// variant, then an event, crew or default livery, and last a picture named
// like the material itself.
#include <array>
#include <cstdint>
#include <string>

class VehicleEntry;
struct Scene;

inline constexpr std::int32_t kSkinSlotCount = 23;
inline constexpr std::int32_t kPitBoxSkinSlot = 22;
// As a slot argument: every slot but the pit box, which is done only alone.
inline constexpr std::int32_t kAllSkinSlots = 23;

using SkinNames = std::array<std::string, kSkinSlotCount>;

// The base material name and texture suffix of a slot (0..22).
const char* SkinMaterialName(std::int32_t slot);
const char* SkinTextureSuffix(std::int32_t slot);

// The folder of the vehicle's file with its final backslash ("" for none).
std::string VehicleFolder(const VehicleEntry& entry);

// The skin of every slot: the player's skin (empty for other cars), replaced
// by the car's livery name when it has one: the last of the entry's track
// liveries and skins that contains it gives its full name; a name that
// matches none gives the entry's default livery. The helmet slot
// takes the helmet texture when there is one.
SkinNames ChooseSkinNames(const VehicleEntry& entry, const std::string& playerSkin, const std::string& livery,
                          const std::string& helmet);

// The livery of the first track livery pair named after the event (case
// ignored); "" when none is.
std::string EventLivery(const VehicleEntry& entry, const std::string& eventName);

// What one slot's material is given: its name (base name and suffix), the
// texture stage and three texture files in the order they are tried.
struct TeamTextureChoice {
  std::string material;
  std::int32_t stage = 0;
  std::array<std::string, 3> files;
};
TeamTextureChoice ChooseTeamTextures(const VehicleEntry& entry, const SkinNames& names, std::int32_t slot,
                                     const char* suffix, const std::string& eventLivery);

// Gives the slot's materials (0..22, or kAllSkinSlots) of the scene's global
// library their textures, with the car folder's "TEAM.MAS" open meanwhile.
// livery, when given, gets slot 0's texture used, relative to the car folder
// ("" when none could be used). Nothing without an entry.
void ApplyTeamTextures(const VehicleEntry* entry, const SkinNames& names, std::string* livery, const char* suffix,
                       const Scene* scene, std::int32_t slot);

// Gives each of the 23 materials of the scene engine's global library its
// slot's own name: the base name, "_" and the slot number in three digits,
// in capitals (WCCARBODY_005), so that the next car loads fresh ones.
void RenameSkinMaterials(std::int32_t slotId);

// The menus' preview cars: every slot but the pit box of the vehicle at that
// place of the vehicle list (none outside it), without a livery output or a
// suffix.
void ApplyVehicleEntrySkin(std::int32_t vehicleIndex, const SkinNames& names, const Scene* scene);
