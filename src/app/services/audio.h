#pragma once
// What the program entry, the shell and the life cycle ask of the sound module.
#include "app/gamemodule.h"

class SoundService : public GameModule {
 public:
  SoundService() : GameModule("Sound") {}
  using GameModule::GameModule;
  virtual void Update() {}
  virtual void ParseCommandLine(const char* /*text*/) {}
  virtual void PauseAll() {}
  virtual void ResumeAll() {}

  // Music, as the automatic start's demonstration drives it.
  // One music step: fades the volume and moves on through the playlist;
  // seconds of 0 or less step by the video manager's frame time.
  virtual void UpdateMusic(float /*seconds*/) {}
  // Creates the music stream when needed and plays it at the music volume.
  virtual void StartMusic() {}
  virtual void FadeInMusic(float /*seconds*/) {}
  virtual void StopMusic() {}
};
