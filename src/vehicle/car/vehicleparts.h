#pragma once
// The work of the car that later parts of the vehicle subsystem fill in: the
// definition reader and the setup, the body model of computer-driven cars,
// the full physics of the player's car, collisions, wheel effects, wear and
// the AI performance tables, and the ground under a point. Each is called
// with its final signature; the plain form is the smallest real one: the
// real definition and setup readers, a body that rolls along its velocity
// and brakes, the track world's ground.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math/vector3.h"

class HatPolygon;
class HDVehicle;
class Vehicle;
class VehicleSetup;
struct DefinitionValues;
struct PlayerModelState;

// What a contact or a repair does to the player's full model.
struct PlayerDamage {
  enum Kind : std::int32_t {
    kImpact,     // a force (world) at a world point
    kAeroFront,  // aero damage of that amount by where the car was hit
    kAeroSide,
    kAeroRear,
    kBendWheel,   // wheel bent by amount (0..1)
    kCutTyre,     // wheel's tyre cut
    kLoseWheel,   // wheel comes off
    kLoseFrontWing,  // the wing comes off: it lifts and drags no more
    kLoseRearWing,
    kWearEngine,  // the engine's life ends
    kRepair,      // aero repaired, both wings back on; amount 1 puts every wheel back on
  };
  Kind kind = kImpact;
  std::int32_t wheel = 0;
  float amount = 0.0f;
  Vector3 point;
  Vector3 force;
};

// The car's setup: the definition reader makes its own kind of record,
// which knows how to read itself.
class SetupRecord {
 public:
  virtual ~SetupRecord() = default;
  // Copies every adjustable's current choice into its stored default.
  virtual void StoreChoicesAsDefaults() {}
  // Reads a definition (mode 0: into values and the setup's ranges) or a
  // setup file over it (mode 1: into the setup). 0 on success, -1 when
  // unreadable; an empty record reads nothing.
  virtual int Load(const char* /*name*/, const char* /*entryFile*/, std::int32_t /*mode*/,
                   DefinitionValues& /*values*/) {
    return -1;
  }
  // Prepares the vehicle's body model from what the record read last; an
  // empty record prepares nothing.
  virtual void SetupBodyModel(Vehicle& /*vehicle*/) {}
  // The adjustable values the record holds (the pit menu loads from them,
  // the pit crew changes them); null for an empty record.
  virtual VehicleSetup* Values() { return nullptr; }
};

class VehicleParts {
 public:
  static constexpr float kBrakeDeceleration = 9.0f;

  virtual ~VehicleParts() = default;

  // The plain form's setup is the vehicle reader's own (VehicleSetupRecord).
  virtual std::unique_ptr<SetupRecord> NewSetup();
  // Copies a vehicle file (the vehicle file or its definition) into the
  // named in-memory file with the override lines of the slot's chosen
  // upgrades after it (the definition and sound files; others are copied
  // alone); false when the source cannot be read.
  virtual bool WriteUpgradedFile(Vehicle& vehicle, const std::string& sourceFile, const char* memoryName);
  // Reads a definition (mode 0: into values and the setup's ranges) or a
  // setup file (mode 1: into the setup). 0 on success, -1 when unreadable.
  // The plain form lets the setup record read itself.
  virtual int LoadDefinition(const char* name, SetupRecord& setup, const char* entryFile, std::int32_t mode,
                             DefinitionValues& values) {
    return setup.Load(name, entryFile, mode, values);
  }
  virtual void SetupBodyModel(Vehicle& /*vehicle*/, const DefinitionValues& /*values*/) {}
  virtual void BuildPerformanceTables(Vehicle& /*vehicle*/, bool /*derate*/) {}
  // One tick of a computer-driven car's body over dt seconds.
  virtual void UpdateBodyModel(Vehicle& vehicle, float dt);

  // The player's full model: load, one physics step to the time, release;
  // it takes a rolling state and a limiter state.
  virtual int LoadPlayerPhysics(Vehicle& /*vehicle*/) { return 0; }
  virtual void PlayerPhysicsStep(Vehicle& vehicle, double time);
  virtual void ReleasePlayerPhysics(Vehicle& /*vehicle*/) {}
  virtual void SetPlayerRollingState(Vehicle& /*vehicle*/) {}
  virtual void SetPlayerPose(Vehicle& /*vehicle*/) {}
  virtual bool PlayerLimiterOn(Vehicle& /*vehicle*/) { return false; }
  // The full model when it drives the car; null otherwise (the plain form).
  virtual HDVehicle* PlayerPhysics(Vehicle& /*vehicle*/) { return nullptr; }
  // The model's state after its last step; false when there is no model
  // (the plain form), and the car keeps its own fields.
  virtual bool PlayerState(const Vehicle& /*vehicle*/, PlayerModelState& /*state*/) { return false; }
  // Requests the model's own pit limiter (silent: no sound); false when the
  // car has no limiter.
  virtual bool SetPlayerSpeedLimiter(Vehicle& /*vehicle*/, bool /*on*/, bool /*silent*/) { return false; }
  // The hold mode of the model's wheels: 0 free, 2 held in the pits.
  virtual void SetPlayerHoldMode(Vehicle& /*vehicle*/, std::int32_t /*mode*/) {}
  virtual void SetPlayerWheelHold(Vehicle& /*vehicle*/, const float* /*fourValues*/) {}
  virtual void ResetPlayerControls(Vehicle& /*vehicle*/) {}
  virtual void ResetPlayerRandomness(Vehicle& /*vehicle*/, bool /*keep*/) {}
  // A garage setting changed while driving: kind (and sub-key) with its value.
  virtual void ApplyPlayerSetting(Vehicle& /*vehicle*/, std::int32_t /*kind*/, std::int32_t /*sub*/,
                                  std::int32_t /*value*/) {}
  // Moves the model rigidly by the offset (a contact's position correction).
  virtual void MovePlayerModel(Vehicle& /*vehicle*/, const Vector3& /*offset*/) {}
  // A contact's damage to the model, and the level of the model's driving
  // aid 0..12 (5 invulnerability, 10 automatic pit lane). Plain (no model):
  // nothing, every aid off.
  virtual void DamagePlayerModel(Vehicle& /*vehicle*/, const PlayerDamage& /*damage*/) {}
  // Zeroes the knock force and torque that the last 40 Hz tick's contacts
  // left on the model; they act over one tick only.
  virtual void ClearPlayerKnock() {}
  virtual std::int32_t PlayerAidLevel(const Vehicle& /*vehicle*/, std::int32_t /*aid*/) { return 0; }

  // The plain form: the car's own wheel effects (mode 0: with particles).
  virtual void UpdateWheelEffects(Vehicle& vehicle, std::int32_t mode);

  // The ground height under a point, searched from `above` metres over it;
  // false when there is no ground. The plain form asks the track world's
  // terrain (Linked<CarStateWorld>()).
  virtual bool FindGround(const Vector3& point, float above, float& height);
  // Whether FindGround would find ground under the point. The hint (a
  // polygon found near the point before, or null) only makes the answer
  // quicker: a polygon that holds the point within reach settles it.
  virtual bool HasGround(const Vector3& point, float above, const HatPolygon* hint);
};

// Rolls the car along its velocity for dt while braking it towards a stop;
// the body's smallest motion, shared by both plain steps.
void RollAndBrake(Vehicle& vehicle, float dt);
