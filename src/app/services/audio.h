#pragma once
// What the program entry, the shell and the life cycle ask of the sound module.
#include "app/gamemodule.h"

class SoundService : public GameModule {
 public:
  using GameModule::GameModule;
  virtual void Update() {}
  virtual void ParseCommandLine(const char* /*text*/) {}
  virtual void PauseAll() {}
  virtual void ResumeAll() {}
};
