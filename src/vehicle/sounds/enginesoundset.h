#pragma once
// EngineSoundSet: one of a car's two sound sets (inside or outside): the
// file and gain of each of the 63 slots, the coast and power engine layers
// with the load blend between them, the transmission blends and speeds, and
// the sound instances made for the slots.
#include <array>
#include <cstdint>
#include <string>

#include "vehicle/sounds/soundlayertable.h"
#include "vehicle/sounds/soundslots.h"

struct SoundSlotEntry {
  std::string file;  // empty: no sound
  float gain = 1.0f;
};

// A range with the reciprocal of its width.
struct SoundBlend {
  float start = 0.0f;
  float end = 0.0f;
  float reciprocalWidth = 0.0f;
  void Set(float newStart, float newEnd);
  // 0 at or below start, 1 at or above end, linear between.
  float Fraction(float value) const;
};

class EngineSoundSet {
 public:
  EngineSoundSet();

  // The coast layers from slots 0-4 and the power layers from 5-9.
  void BuildLayers();
  // The engine layers at speed (rad/s) and load with gain: coast below the
  // load blend, power above it, both shared between.
  void Play(std::int32_t priority, float speed, float load, const float (&position)[3], const float (&velocity)[3],
            float gain);
  // Stops every engine layer of both tables.
  void StopEngine();

  std::array<SoundSlotEntry, soundslot::kCount> entries{};
  SoundLayerTable coast;
  SoundLayerTable power;
  SoundBlend load;
  SoundBlend coastTransmission;
  SoundBlend powerTransmission;
  // Slots 10-13: the reciprocals of their speed (rad/s) and torque.
  std::array<float, 4> trannyReciprocalSpeed{};
  std::array<float, 4> trannyReciprocalTorque{};
  // Made by VehicleSounds::LoadFiles; 0 for none.
  std::array<std::int32_t, soundslot::kCount> instances{};

 private:
  void PlayTable(const SoundLayerTable& table, std::int32_t firstSlot, std::int32_t priority, float speed,
                 const float (&position)[3], const float (&velocity)[3], float gain);
  void StopTable(std::int32_t firstSlot);
};
