#pragma once
// What the shell and the life cycle ask of the track world's modules.
#include "app/gamemodule.h"

// Special effects and the terrain: Init reads the track's terrain data,
// Update runs the particles and surface effects of the frame.
class SpecialFXService : public GameModule {
 public:
  SpecialFXService() : GameModule("SpecialFX") {}
  using GameModule::GameModule;
  virtual void Update() {}
  // Removes every live particle (the video manager at restart and when it
  // jumps in time).
  virtual void KillAllParticles() {}
};

class SearchGridService : public RootBase {
 public:
  virtual void Build() {}  // fits the collision grid to the current scene
  virtual void Clear() {}
};

class WeatherService : public RootBase {
 public:
  virtual void Reset() {}         // weather defaults
  virtual void SetUpSession() {}  // the session's weather and sky
  virtual void Update() {}
  virtual void Post() {}
  // The renderer's call before it draws the scene: the sky box and clouds.
  virtual void UpdateSky() {}
  // Makes the next update set the sky up again (window activated again).
  virtual void ResetRefreshCounter() {}
  // Clears the two flags of a race weekend (practice 1 begins).
  virtual void ClearWeekendFlags() {}
};

class CollisionObjectsService : public RootBase {
 public:
  virtual void Update() {}
  virtual void Animate(double /*time*/) {}
};
