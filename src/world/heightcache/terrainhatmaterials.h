#pragma once
// SpecialFXHatMaterials: the height tree's materials are the special-effects
// module's terrain materials.
#include "world/heighttree/hatmaterials.h"

class SpecialFXHatMaterials : public HatMaterials {
 public:
  TerrainMaterial* GetTerrainMaterial(int index) override;
  double GetSink(const TerrainMaterial& material) override;
  std::string GetTerrainDataFilePath() override;
};
