#pragma once
// What the program entry, the shell and the life cycle ask of the player file.
#include "app/gamemodule.h"

class PlayerFileService : public GameModule {
 public:
  using GameModule::GameModule;
  virtual void ParseCommandLine(const char* /*text*/) {}
  // Frame sleep in milliseconds while the window is active / inactive
  // (negative: no sleep; 0: give the rest of the time slice away).
  virtual int ActiveSleepTime() const { return -1; }
  virtual int InactiveSleepTime() const { return 25; }
};
