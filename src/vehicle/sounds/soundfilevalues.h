#pragma once
// What a vehicle sound file sets: both sound sets (slot files and gains,
// engine layers, blends, transmission values), the engine volume terms of
// the player's and the other cars, and the brake and transmission ramps.
#include <array>
#include <cstdint>
#include <string>

#include "vehicle/sounds/enginesoundset.h"

struct EngineVolume {
  float minimum = 0.35f;
  float throttleFraction = 0.4f;
  float revFraction = 0.25f;
};

struct SoundFileValues {
  static constexpr std::size_t kInside = 0;
  static constexpr std::size_t kOutside = 1;

  SoundFileValues();

  std::array<EngineSoundSet, 2> sets;
  EngineVolume player;
  EngineVolume nonPlayer;
  // Speeds in m/s x 10/3, as the brake sounds compare them.
  float brakeRampSpeed = 10.0f;
  SoundBlend brakeBlend;
  SoundBlend brakeFade;
  float reciprocalBrakePressure = 0.125f;
  // The reciprocal of the transmission's ramp speed (rad/s).
  float initialRamp = 0.0f;
};

// Reads a sound file over values; bad lines are traced and skipped. Returns
// 1 when the file cannot be opened (values untouched), else 0.
int ReadSoundFile(const std::string& path, SoundFileValues& values);
