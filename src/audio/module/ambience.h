#pragma once
// The track's ambience for one session: the trackside emitters the scene
// tags, the crowd level they follow, the rain and the thunder.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/module/crowdlevel.h"
#include "audio/module/trackemitter.h"

class SoundSample;
class SoundSystem;

class Ambience {
 public:
  Ambience();
  ~Ambience();
  Ambience(const Ambience&) = delete;
  Ambience& operator=(const Ambience&) = delete;

  // Makes an emitter of every tagged instance of the track scene, then the
  // rain and thunder samples. Without a system nothing sounds.
  void Load(SoundSystem* system, const std::string& soundFolder);
  void Unload();
  // One frame of the world being heard: the crowd level, the environment
  // and the emitters (when the track has any), then the rain.
  void Update(SoundSystem* system, float frameTime, float effectsVolume);
  // The crowd level moved toward the session's target over dt seconds.
  void UpdateCrowdLevel(float dt, const CrowdSession& session);
  // The rain heard at the amount 0..1: two looping samples, or from the
  // cockpit the player car's own rain sounds.
  void UpdateRain(float amount);
  // A thunder clap chosen at random, at the volume.
  void PlayRandomThunder(float volume);
  // The pit-horn emitter nearest the car fires at its next update (the first
  // one when no car position is known).
  void TriggerPitHorn(const float* carPosition);

  float lastPitHornTime = 0.0f;
  float crowdTimer = 0.0f;
  float crowdLevel = 0.0f;
  // Empty when the track tags no instance.
  std::vector<std::unique_ptr<TrackEmitter>> emitters;
  std::unique_ptr<SoundSample> lightRain;
  std::unique_ptr<SoundSample> heavyRain;
  std::int32_t thunderCount = 0;
  std::array<std::unique_ptr<SoundSample>, 5> thunder;
  // The rain levels of the last update (light, heavy).
  float lightLevel = 0.0f;
  float heavyLevel = 0.0f;

 private:
  void LoadEmitters(const EmitterLoad& load);
  void LoadWeather(SoundSystem* system);
};

// The light and heavy rain levels of a rain amount 0..1.
void RainLevels(float amount, float& light, float& heavy);
