#pragma once
// The scene engine's part of the engine start-up and shutdown: at start the
// device learns the texture list, the release of polygon and particle
// buffers (and their remaking) and the drawing of particle systems, and the
// screen view gets its name and lens; at shutdown the polygons, textures,
// surfaces, movies and global views still made are freed.
#include "foundation/engine/engine.h"

class SceneEngineHooks : public EngineSceneHooks {
 public:
  void Start() override;
  void Shutdown() override;
};
