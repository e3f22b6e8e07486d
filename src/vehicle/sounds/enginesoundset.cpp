/*
 * Plays a car's engine as two tables of layers, coast and power, mixed by engine load. BuildLayers
 * turns the instance numbers into the tables' layer counts and cross-fades, so it has to run after
 * the instances change and before Play. Play compares the load with the load blend and hands one
 * or both tables to PlayTable, which asks the table for its mix and starts or stops the matching
 * instances.
 */
#include "vehicle/sounds/enginesoundset.h"

#include <algorithm>
#include <numbers>

#include "app/services/audio.h"
#include "foundation/base/link.h"

namespace {
constexpr float kRpmToRadians = std::numbers::pi_v<float> / 30.0f;
constexpr float kDefaultTrannyRpm = 8192.0f;
constexpr float kDefaultTrannyTorque = 256.0f;
}  // namespace

void SoundBlend::Set(float newStart, float newEnd) {
  start = newStart;
  end = newEnd;
  // An empty or reversed range gets 0 instead of a division by zero; Fraction then acts as a step,
  // 0 up to start and 1 above it.
  reciprocalWidth = end > start ? SafeReciprocal(end - start) : 0.0f;
}

float SoundBlend::Fraction(float value) const {
  if (value <= start) return 0.0f;
  if (value >= end) return 1.0f;
  return (value - start) * reciprocalWidth;
}

EngineSoundSet::EngineSoundSet() {
  // Load -1 is pure coast and 0 pure power; -0.25 gives power a share of 0.75.
  load.Set(-1.0f, 0.0f);
  coastTransmission.Set(4096.0f * kRpmToRadians, 8192.0f * kRpmToRadians);
  powerTransmission = coastTransmission;
  trannyReciprocalSpeed.fill(1.0f / (kDefaultTrannyRpm * kRpmToRadians));
  trannyReciprocalTorque.fill(1.0f / kDefaultTrannyTorque);
}

void EngineSoundSet::BuildLayers() {
  std::array<bool, SoundLayerTable::kMaxLayers> coastSounds{};
  std::array<bool, SoundLayerTable::kMaxLayers> powerSounds{};
  for (std::size_t i = 0; i < coastSounds.size(); ++i) {
    coastSounds[i] = instances[soundslot::kCoastLayers + i] != 0;
    powerSounds[i] = instances[soundslot::kPowerLayers + i] != 0;
  }
  coast.Build(coastSounds);
  power.Build(powerSounds);
}

void EngineSoundSet::PlayTable(const SoundLayerTable& table, std::int32_t firstSlot, std::int32_t priority,
                               float speed, const float (&position)[3], const float (&velocity)[3], float gain) {
  SoundService& sound = Linked<SoundService>();
  const SoundLayerTable::Mix mix = table.Play(speed, gain);
  for (std::size_t i = 0; i < mix.size(); ++i) {
    const std::int32_t instance = instances[static_cast<std::size_t>(firstSlot) + i];
    if (instance == 0) continue;
    // Slots past the table's layer count come back as not playing, so an instance left there is
    // stopped too.
    if (mix[i].playing)
      sound.PlayInstance(instance, priority, position, velocity, mix[i].gain, mix[i].pitch);
    else
      sound.StopSample(instance);
  }
}

void EngineSoundSet::StopTable(std::int32_t firstSlot) {
  SoundService& sound = Linked<SoundService>();
  for (std::int32_t i = 0; i < SoundLayerTable::kMaxLayers; ++i) {
    const std::int32_t instance = instances[static_cast<std::size_t>(firstSlot + i)];
    if (instance != 0) sound.StopSample(instance);
  }
}

void EngineSoundSet::Play(std::int32_t priority, float speed, float engineLoad, const float (&position)[3],
                          const float (&velocity)[3], float gain) {
  if (engineLoad <= load.start) {
    PlayTable(coast, soundslot::kCoastLayers, priority, speed, position, velocity, gain);
    StopTable(soundslot::kPowerLayers);
  } else if (engineLoad >= load.end) {
    PlayTable(power, soundslot::kPowerLayers, priority, speed, position, velocity, gain);
    StopTable(soundslot::kCoastLayers);
  } else {
    // With the default blend, load -0.25 and gain 0.8 give coast 0.2 and power 0.6.
    const float share = (engineLoad - load.start) * load.reciprocalWidth;
    PlayTable(coast, soundslot::kCoastLayers, priority, speed, position, velocity, gain * (1.0f - share));
    PlayTable(power, soundslot::kPowerLayers, priority, speed, position, velocity, gain * share);
  }
}

void EngineSoundSet::StopEngine() {
  StopTable(soundslot::kCoastLayers);
  StopTable(soundslot::kPowerLayers);
}
