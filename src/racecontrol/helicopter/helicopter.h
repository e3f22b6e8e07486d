#pragma once
// Helicopter: the TV helicopter of a track scene, its instance named
// "HELICOPTER". It repeats the flight its keyframes describe, its rotor
// sound looping along with it; whenever time stops (a pause, a held replay)
// the "HELI" material switches to its override. Main thread only.
#include <cfloat>
#include <cstdint>

#include "app/services/scene.h"

class Helicopter {
 public:
  static constexpr const char* kInstanceName = "HELICOPTER";
  static constexpr const char* kMaterialName = "HELI";
  // The sound file below the sound folder.
  static constexpr const char* kSoundFile = "Ambient\\helicopter.wav";
  // Last time before any update: no time given equals it.
  static constexpr float kNoTime = -FLT_MAX;

  Helicopter() { Release(); }
  ~Helicopter() { Release(); }
  Helicopter(const Helicopter&) = delete;
  Helicopter& operator=(const Helicopter&) = delete;

  void Create(SceneInstance* instance);
  // Starts the flight at a random point of the loop.
  void Restart();
  // Advances the flight to the time (session or replay seconds).
  void Update(float time);
  // Lets go of the instance and destroys the sound; the time offset stays.
  void Release();

  // The attenuation the sound gets from the player's options.
  struct Attenuation {
    float inverseRange;
    float offset;
    float shape;
  };
  static Attenuation AttenuationFor(float range, float ambient, float shape);

  SceneInstance* instance = nullptr;
  std::int32_t sound = 0;
  float loopLength = 0.0f;
  SceneAnimation* animation = nullptr;
  SceneMaterial* material = nullptr;
  float timeOffset = 0.0f;
  float lastTime = kNoTime;
  // Where the sound was last placed; it stays there while the instance has
  // no mesh to follow.
  float soundPosition[3] = {0.0f, 0.0f, 0.0f};

 private:
  void CreateSound();
  void FindAnimation();
  void SetOverride(bool on);
};
