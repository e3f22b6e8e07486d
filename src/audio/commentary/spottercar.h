#pragma once
// One car as the spotter sees it in one pass: its two look-ahead places and
// frames, and how it lies relative to the player's car.
#include <cstdint>

#include "audio/commentary/spotterrace.h"
#include "foundation/math/vector3.h"

// A car's frame: X to its left, Y up, Z to its rear.
struct SpotterAxes {
  Vector3 x;
  Vector3 y;
  Vector3 z;
};

// The frame from a heading and an up vector (either may be of zero length).
SpotterAxes SpotterFrame(const Vector3& heading, const Vector3& up);

struct SpotterCar {
  // Frames from the car's samples; offsets and flags cleared.
  void Build(const SpotterCarSamples& samples);
  // The gaps of car b seen from this car at sample k; with `record` they are
  // kept in b. Returns the lateral gap.
  float Measure(SpotterCar& b, int k, bool record) const;
  // The bodies overlap lengthwise and not sideways at sample k.
  bool Alongside(int k) const { return longitudinalGap[k] == 0.0f && lateralGap[k] != 0.0f; }

  std::int32_t slot = -1;
  SpotterBody body;
  Vector3 position[2];
  SpotterAxes frame[2];
  float longitudinal[2] = {0.0f, 0.0f};  // positive: behind the player
  float longitudinalGap[2] = {0.0f, 0.0f};
  float lateral[2] = {0.0f, 0.0f};  // positive: on the player's left
  float lateralGap[2] = {0.0f, 0.0f};
  bool inside[2] = {false, false};
  bool outside[2] = {false, false};
};
