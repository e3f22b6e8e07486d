#pragma once
// VehicleSounds: the sounds of one car. The car writes its position, engine
// and drivetrain values each frame and queues one-shot and looping events;
// Update turns that into calls on the sound layer, with the set heard from
// inside the car or from outside. The files come from "default.sfx" and the
// car's own sound file.
//
// Main thread only.
#include <array>
#include <cstdint>

#include "foundation/base/randgenerator.h"
#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"
#include "vehicle/sounds/soundfilevalues.h"

class Slot;

class VehicleSounds {
 public:
  struct Queued {
    bool pending = false;
    std::int32_t priority = 0;
    float gain = 0.0f;
    float pitch = 1.0f;
    bool positional = false;
    Vector3 position;
  };

  explicit VehicleSounds(Slot& owner);
  ~VehicleSounds();
  VehicleSounds(const VehicleSounds&) = delete;
  VehicleSounds& operator=(const VehicleSounds&) = delete;

  // A fresh load of the car's sound files and instances.
  void Load(bool usePlayerCar);
  // Reads the files and creates the instances; 1 (nothing done) while the
  // instances of an earlier load are still held.
  int LoadFiles(bool usePlayerCar);
  void ReleaseInstances();
  // Stops the current set and switches to the inside (or outside) one.
  void Reload(bool inside);
  void StopAll();
  void PlayEvent(std::int32_t slot, std::int32_t priority, float gain, float pitch);
  void PlayEventAt(std::int32_t slot, std::int32_t priority, float gain, float pitch, const Vector3& position);
  float PendingGain(std::int32_t slot) const;
  // The sound event record of the car's sound for the replay and the peers;
  // a contact's sound names the other party in a fourth byte (0..255).
  void RecordSoundEvent(std::int32_t slot, std::int32_t priority, float gain, float pitch,
                        std::int32_t otherParty = kNoOtherParty);
  static constexpr std::int32_t kNoOtherParty = -1;
  void Update();
  void UpdateTransmission();
  // Brake squeal at speed (m/s x 10/3 scale is applied inside) and brake input.
  void UpdateBrakes(float speed, float brake);
  // A gear-change sound with its sound-event record for replays.
  void PlayUpshift(float throttleRatio, float revFraction);
  void PlayDownshift(float revFraction);
  void PlayBackfire();
  void SetRevRange(float upper, float lower);
  bool HasInstances() const { return hasInstances_; }
  // The gain the engine sounded at in the latest Update.
  float EngineGain() const { return engineGain_; }
  const EngineSoundSet& CurrentSet() const { return values.sets[inside ? 0 : 1]; }
  // "default.sfx" is read again on the next load.
  static void ForgetDefaults();

  // Written by the car each frame.
  Vector3 position;
  Matrix3 orientation = Matrix3::Identity();
  Vector3 velocity;
  float engineSpeed = 0.0f;  // rad/s
  float engineLoad = 0.0f;
  float scrapingGain = 0.0f;
  float scrapingPitch = 1.0f;
  Vector3 scrapingPosition;
  float transmissionSpeed = 0.0f;
  float transmissionTorque = 0.0f;
  bool shown = true;

  float upperRev = 0.0f;
  float lowerRev = 0.0f;
  float reciprocalRevRange = 0.0f;
  EngineVolume volume;
  std::int32_t enginePriority = 2;
  float volumeScale = 1.0f;
  bool inside = false;
  std::array<bool, soundslot::kCount> active{};
  std::array<Queued, soundslot::kCount> queued{};
  SoundFileValues values;

 private:
  // Picks one of three slots from first by a draw of 0..32767.
  std::int32_t PickOfThree(std::int32_t first);
  // The next entry of the shared 0..1 table at this car's own cursor.
  float NextTableUnit();
  void PlayTransmissionPair(std::int32_t first, const SoundBlend& blend, float ramp, float torque);

  Slot& owner_;
  // The sounds draw with a generator and a table cursor of their own, so
  // whether and how often a car is heard never moves the simulation's draws.
  RandGenerator picks_;
  std::uint32_t tableCursor_ = 0;
  bool hasInstances_ = false;
  float engineGain_ = 0.0f;
};
