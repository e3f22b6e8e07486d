/*
 * Forwards material and path requests to the linked SpecialFX, looked up anew at each call; the
 * sink is read straight from the material.
 */
#include "world/heightcache/terrainhatmaterials.h"

#include "foundation/base/link.h"
#include "world/terrain/trackeffects.h"
#include "world/terrain/terrainmaterial.h"

TerrainMaterial* SpecialFXHatMaterials::GetTerrainMaterial(int index) {
  return Linked<SpecialFX>().GetTerrainMaterial(index);
}

double SpecialFXHatMaterials::GetSink(const TerrainMaterial& material) { return material.sink; }

std::string SpecialFXHatMaterials::GetTerrainDataFilePath() { return Linked<SpecialFX>().GetTerrainDataFilePath(); }
