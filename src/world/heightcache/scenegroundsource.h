#pragma once
// SceneGroundSource: the height tree's ground from the loaded track scene,
// gathered and prepared as a ground mesh. What to gather from (the scene,
// its terrain materials, the filter method) comes from a provider, asked
// at each collection; a provider that gives no scene means no track is
// loaded.
#include <functional>

#include "world/ground/groundmesh.h"
#include "world/ground/scenepolygons.h"
#include "world/heightcache/hatgroundsource.h"

class SceneGroundSource : public HatGroundSource {
 public:
  using Provider = std::function<GroundSource()>;

  explicit SceneGroundSource(Provider provider) : provider_(std::move(provider)) {}

  std::int32_t CollectScenePolygons() override;
  bool FoundGround() const override { return foundGround_; }
  void PrepareMesh(int mode, HatGround& ground) override;
  void FreeMesh() override;

 private:
  Provider provider_;
  GroundMesh mesh_;
  bool foundGround_ = false;
};
