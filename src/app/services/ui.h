#pragma once
// What the shell and the life cycle ask of the in-race display.
#include "app/gamemodule.h"

class OnScreenService : public GameModule {
 public:
  using GameModule::GameModule;
  virtual void Update() {}
  virtual void RemoveMessage(const char* /*text*/) {}
  virtual void AnnounceFormationLap() {}
  // The cached overlay is drawn again (window activated again).
  virtual void MarkOverlayNotDrawn() {}
};
