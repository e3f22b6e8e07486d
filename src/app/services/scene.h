#pragma once
// What the shell and the life cycle ask of the video manager and the renderer.
#include "app/gamemodule.h"

class VidManService : public GameModule {
 public:
  using GameModule::GameModule;
  virtual void Update() {}
  virtual void SelectDisplayDriver(int /*driver*/) {}
  // Applies the frame-rate cap and presents the frame.
  virtual void PresentFrame(bool /*wait*/) {}
  // The session clock in seconds.
  virtual double SessionClock() const { return 0.0; }
};

class RenderService : public RootBase {
 public:
  virtual void Init() {}
  virtual void Restart() {}
  virtual void Post() {}
  virtual void DrawFrame() {}
  virtual void UpdateScene() {}  // brings the scene up to date without drawing
};
