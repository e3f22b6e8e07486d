#pragma once
// What the life cycle asks of the dynamics manager: Update steps all physics
// of the frame at the fixed rate.
#include "app/gamemodule.h"

class DynManService : public GameModule {
 public:
  using GameModule::GameModule;
  virtual void Update() {}
};
