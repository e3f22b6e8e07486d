#pragma once
// HatMaterials: what the height tree asks of the track's terrain data (its
// surface materials). Reached through Linked<HatMaterials>(); the terrain
// data module registers the real answers. The plain form knows no materials:
// every polygon gets a null material, no ground sinks and there is no terrain
// data file.
#include <string>

class TerrainMaterial;

class HatMaterials {
 public:
  virtual ~HatMaterials() = default;
  // The material of that index; null when the index is out of range.
  virtual TerrainMaterial* GetTerrainMaterial(int /*index*/) { return nullptr; }
  // How far the ground of the material lies below its mesh, in metres.
  virtual double GetSink(const TerrainMaterial& /*material*/) { return 0.0; }
  // The path of the track's terrain data file; its time decides, with the
  // scene file's, whether a height cache is current.
  virtual std::string GetTerrainDataFilePath() { return {}; }
};
