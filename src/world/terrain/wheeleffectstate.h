#pragma once
// WheelEffectState: what one wheel's effects remember between calls (owned
// by the car, which sets the amounts every effects step): the mark
// intensities and half width, the smoke, dust, dirt and spray amounts, the
// emission counters and last places, and the last cross-section of its
// mark strips with the colours laid there.
#include <cstdint>

#include "world/terrain/surfacestrips.h"

struct EmissionPlace {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float time = -1e30f;
};

struct WheelEffectState {
  float markHalfWidth = 0.0f;
  float skidIntensity = 0.0f;
  float softSkidIntensity = 0.0f;
  float wetSkidIntensity = 0.0f;
  float tireSmokeAmount = 0.0f;
  float dustAmount = 0.0f;  // a speed in m/s
  float dirtAmount = 0.0f;
  float sprayAmount = 0.0f;
  std::uint8_t dustCounter = 0;
  std::uint8_t dirtCounter = 0;
  std::uint8_t tireSmokeCounter = 0;
  std::uint8_t sprayCounter = 0;
  EmissionPlace lastDust;
  EmissionPlace lastDirt;
  EmissionPlace lastTireSmoke;
  StripSection lastSection;
  std::uint32_t lastSkidColour = 0x00FFFFFFu;
  std::uint32_t lastSoftSkidColour = 0x00FFFFFFu;
  std::uint32_t lastWetSkidColour = 0x00FFFFFFu;
};
