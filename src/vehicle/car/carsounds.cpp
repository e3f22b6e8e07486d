// What a car makes heard each frame besides its engine: the surfaces under
// its wheels, the wind, the brakes, scraping and the starter.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/slots/slot.h"
#include "world/heighttree/hatpolygon.h"
#include "world/terrain/terrainmaterial.h"

namespace {

constexpr float kWindFloor = 2.0f;  // m/s
constexpr float kWindGainScale = 0.010204081f;
constexpr float kWindPitchScale = 0.00390625f;
constexpr float kWindPitchBase = 0.9f;
constexpr float kPlayerRollReference = 0.83f;
constexpr float kOtherRollReference = 0.5f;
constexpr float kRollSlidePitch = 0.1f;
constexpr float kRollPitchBase = 1.05f;
constexpr float kBumpSpeedCap = 32.0f;
constexpr float kBumpGainScale = 1.0f / 64.0f;
constexpr float kBumpPitchScale = 1.0f / 256.0f;
constexpr float kBumpPitchBase = 0.8f;
constexpr float kAudibleGain = 0.001f;
constexpr float kRemoteBrakeShown = 0.75f;
constexpr std::int32_t kRollPriority = 2;
constexpr std::int32_t kBumpPriority = 1;
// Which of a material's sounds a wheel makes as it slides over the ground
// (the skid family) and as it rolls on at speed (the road noise family).
constexpr int kSlidingSounds = TerrainMaterial::kSecondSound;
constexpr int kSpeedSounds = TerrainMaterial::kRoadSound;
// The dry skid, whose wheels also scrub their tyres on the player's car, and
// the scrub's range of grip use: silent at both ends, loudest at its peak.
constexpr std::int32_t kScrubbingRoadSound = soundslot::kSkidDry;
constexpr float kScrubLow = -0.22f;
constexpr float kScrubPeak = 0.47f;
constexpr float kScrubHigh = 0.81f;
constexpr float kScrubAbovePeak = 9.239979f;
constexpr float kScrubBelowPeak = 4.553033f;
constexpr float kHalfTurn = 3.1415927f;
constexpr std::int32_t kScrubPriority = 2;

// The sound slot a wheel's ground gives for one of its sounds; -1 for none.
std::int32_t WheelSound(const Vehicle& car, std::size_t w, int which) {
  const HatPolygon* ground = car.body.wheels[w].groundHint;
  if (ground == nullptr || ground->material == nullptr || car.body.wheels[w].load <= 0.0f) return -1;
  const std::int32_t sound = ground->material->soundSlots[static_cast<std::size_t>(which)];
  return sound >= 0 && sound < soundslot::kCount ? sound : -1;
}

// Sums a sound over the wheels: the gain-weighted place and pitch, played at
// the largest gain once it is heard.
struct WheelMix {
  float total = 0.0f;
  float largest = 0.0f;
  Vector3 place;
  float pitch = 0.0f;
  void Add(float gain, const Vector3& where, float wheelPitch) {
    if (!(gain > 0.0f)) return;
    total += gain;
    largest = std::max(largest, gain);
    place += where * gain;
    pitch += wheelPitch * gain;
  }
  void Play(VehicleSounds& sounds, std::int32_t slot, std::int32_t priority) const {
    if (largest <= kAudibleGain) return;
    sounds.PlayEventAt(slot, priority, std::min(largest, 1.0f), pitch / total, place * (1.0f / total));
  }
};

// Each wheel's share of the car's load; false when no wheel carries any.
bool LoadShares(const Vehicle& car, std::array<float, 4>& shares) {
  float total = 0.0f;
  for (const BodyWheelState& wheel : car.body.wheels) total += std::max(wheel.load, 0.0f);
  if (!(total > 0.0f)) return false;
  for (std::size_t w = 0; w < shares.size(); ++w) shares[w] = std::max(car.body.wheels[w].load, 0.0f) / total;
  return true;
}

// The tyre scrub's loudness at a wheel's sliding value.
float KerbScrubGain(float sliding) {
  if (!(sliding >= kScrubLow && sliding <= kScrubHigh)) return 0.0f;
  const float angle = sliding > kScrubPeak ? (kScrubHigh - sliding) * kScrubAbovePeak
                                           : (kScrubPeak - sliding) * kScrubBelowPeak + kHalfTurn;
  return (1.0f - std::cos(angle)) * 0.5f;
}

// The wind over a car at speed h (m/s) through still air: silent up to 2 m/s.
void PlayWind(VehicleSounds& sounds, float h) {
  const float wind = (h - kWindFloor) * kWindGainScale;
  if (wind > 0.0f)
    sounds.PlayEvent(soundslot::kWind, 1, std::min(1.0f, wind * wind), h * kWindPitchScale + kWindPitchBase);
}

// The largest and the mean size of four wheel spins.
void SpinSizes(const std::array<float, 4>& spins, float& fastest, float& mean) {
  fastest = 0.0f;
  mean = 0.0f;
  for (const float spin : spins) {
    fastest = std::max(fastest, std::fabs(spin));
    mean += std::fabs(spin) * 0.25f;
  }
}

}  // namespace

void Vehicle::SurfaceRollSound(std::int32_t sound) {
  const bool player = ControlKind() == 0;
  if (player && sound == kScrubbingRoadSound) KerbSound(sound);
  const float reference = player ? kPlayerRollReference : kOtherRollReference;
  std::array<float, 4> share{};
  if (!LoadShares(*this, share)) return;
  WheelMix mix;
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    if (WheelSound(*this, w, kSlidingSounds) != sound) continue;
    const float sliding = WheelGripUse(w);
    if (sliding >= reference) continue;
    mix.Add((reference - sliding) * share[w], drawn.wheels[w].position, kRollSlidePitch * sliding + kRollPitchBase);
  }
  mix.Play(sounds, sound, kRollPriority);
}

void Vehicle::KerbSound(std::int32_t sound) {
  std::array<float, 4> share{};
  if (sound != kScrubbingRoadSound || !LoadShares(*this, share)) return;
  WheelMix mix;
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    if (WheelSound(*this, w, kSlidingSounds) != sound) continue;
    mix.Add(KerbScrubGain(WheelGripUse(w)) * share[w], drawn.wheels[w].position, 1.0f);
  }
  mix.Play(sounds, soundslot::kTyreScrub, kScrubPriority);
}

void Vehicle::SurfaceBumpSound(std::int32_t sound, float speed) {
  WheelMix mix;
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    if (WheelSound(*this, w, kSpeedSounds) != sound) continue;
    mix.Add(kBumpGainScale * std::min(speed, kBumpSpeedCap), drawn.wheels[w].position,
            speed * kBumpPitchScale + kBumpPitchBase);
  }
  mix.Play(sounds, sound, kBumpPriority);
}

void Vehicle::UpdateCarSounds(bool audible) {
  const float speed = Speed();
  // The player's own car whines with the torque its engine table gives.
  if (audible) {
    sounds.transmissionTorque =
        ControlKind() == 0 ? EngineTorque(engineSpeed, inputs.throttle, -localVelocity.z) : 0.0f;
  }
  // Each distinct surface sound once, over the wheels on it.
  for (const int which : {kSlidingSounds, kSpeedSounds}) {
    std::array<std::int32_t, kWheelCount> seen{-1, -1, -1, -1};
    for (std::size_t w = 0; w < wheels.size(); ++w) {
      const std::int32_t sound = WheelSound(*this, w, which);
      if (sound < 0 || std::find(seen.begin(), seen.end(), sound) != seen.end()) continue;
      seen[w] = sound;
      if (which == kSlidingSounds)
        SurfaceRollSound(sound);
      else
        SurfaceBumpSound(sound, speed);
    }
  }
  PlayWind(sounds, speed);
  // Brakes: how hard the wheels are braked, scaled by how evenly they turn.
  const std::int32_t kind = ControlKind();
  float brake = kind <= 1 ? inputs.brake : (drawn.brakeLights ? kRemoteBrakeShown : 0.0f);
  float fastest = 0.0f;
  float mean = 0.0f;
  SpinSizes({wheels[0].spin, wheels[1].spin, wheels[2].spin, wheels[3].spin}, fastest, mean);
  if (kind > 2) fastest = speed;
  brake = fastest > 0.0f ? brake * (mean / fastest) : 0.0f;
  sounds.UpdateBrakes(fastest, brake);
  if (scrapeGain > 0.0f) sounds.PlayEvent(soundslot::kOnFire, 2, scrapeGain, 1.0f);
  // The starter while it cranks.
  const bool cranking = engineState.starterSound && starterTimer > body.params.starterSoundTime;
  if (cranking) sounds.PlayEvent(soundslot::kStarter, 2, 1.0f, 1.0f);
}

void Vehicle::ApplyRemoteEngineState(float speed, float throttleFactor, float throttle, float brake) {
  // Held within the engine table; a car without one keeps what it received.
  const auto points = static_cast<float>(body.params.torqueTable.size());
  const float top = points >= 2.0f ? BodyParameters::kTorqueStep * (points - 1.001f) : speed;
  engineSpeed = std::clamp(speed, 0.0f, std::max(top, 0.0f));
  remoteFuelFlow = body.params.fuelUse * throttleFactor;
  inputs.throttle = throttle;
  inputs.brake = brake;
  remoteDrivenSpin = MeanDrivenSpin();
  remoteEngineTorque = EngineTorque(engineSpeed, throttle, -localVelocity.z);
}

void Vehicle::ApplyRemoteSounds(const Vector3& velocity, bool hasEngineValue, float engineValue, float brake,
                                const std::array<float, 4>& wheelSpins, bool audible) {
  if (scrapeGain > 0.0f) sounds.PlayEvent(soundslot::kOnFire, 2, scrapeGain, 1.0f);
  sounds.transmissionSpeed = hasEngineValue ? std::fabs(engineValue) : RevRatio() * static_cast<float>(gear);
  sounds.transmissionTorque = remoteEngineTorque;
  if (Owner().Manager().ViewedSlot() != &Owner()) return;
  PlayWind(sounds, velocity.Length());
  if (!audible) return;
  float fastest = 0.0f;
  float mean = 0.0f;
  SpinSizes(wheelSpins, fastest, mean);
  sounds.UpdateBrakes(fastest, fastest > 0.0f && brake > 0.0f ? kRemoteBrakeShown * mean / fastest : 0.0f);
}
