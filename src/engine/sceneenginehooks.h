#pragma once
// The scene engine's part of the engine start-up and shutdown: at start the
// device learns the texture list and the polygon-buffer release, and the
// screen view gets its name and lens; at shutdown the polygons, textures,
// surfaces, movies and global views still made are freed.
#include "foundation/engine/engine.h"

class SceneEngineHooks : public EngineSceneHooks {
 public:
  void Start() override;
  void Shutdown() override;
};
