#pragma once
// What the shell and the life cycle ask of race control.
#include "app/gamemodule.h"

class StewardService : public GameModule {
 public:
  using GameModule::GameModule;
  virtual void Update() {}
  // Every active vehicle's pit crew is placed again (window activated again).
  virtual void PlacePitCrewsAgain() {}
};

class PitStopsService : public RootBase {
 public:
  virtual void Init() {}
  virtual void Restart() {}
};

class LapSectorsService : public RootBase {
 public:
  virtual void Reset() {}  // sector bounds and lap length
};
