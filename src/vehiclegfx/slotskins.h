#pragma once
// Dressing a slot's car in its team textures: the skins the slot chose (the
// player's own skin on the local player's car, the car's livery name) put
// on the slot's numbered materials.
#include <cstdint>
#include <string>

class Slot;
struct Scene;

// slot is one skin slot (0..22) or kAllSkinSlots; suffix null gives the
// slot's number ("_007"). livery is the car's livery name, which the body
// texture used then replaces; helmet the driver's helmet texture ("" none).
void LoadSkinTextures(const Slot& slot, std::string& livery, const std::string& helmet, std::int32_t skinSlot,
                      const char* suffix, const Scene* scene);
