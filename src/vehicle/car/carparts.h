#pragma once
// CarParts: the program's VehicleParts. The local player's car runs on the
// full physics object (HDVehicle); everything else keeps the plain form's
// answers until the parts that own it fill them in here.
#include "vehicle/car/vehicleparts.h"
#include "vehicle/playercar/careffectrecord.h"

class HDVehicle;

class CarParts : public VehicleParts {
 public:
  explicit CarParts(HDVehicle& player) : player_(player) {}

  // 0 when the player's car was built and can be driven, else -1 (traced;
  // the car then only rolls to a stop).
  int LoadPlayerPhysics(Vehicle& vehicle) override;
  void PlayerPhysicsStep(Vehicle& vehicle, double time) override;
  void ReleasePlayerPhysics(Vehicle& vehicle) override;
  void SetPlayerRollingState(Vehicle& vehicle) override;
  void SetPlayerPose(Vehicle& vehicle) override;
  bool PlayerLimiterOn(Vehicle& vehicle) override;
  HDVehicle* PlayerPhysics(Vehicle& vehicle) override { return Driving(vehicle); }
  bool PlayerState(const Vehicle& vehicle, PlayerModelState& state) override;
  bool SetPlayerSpeedLimiter(Vehicle& vehicle, bool on, bool silent) override;
  void SetPlayerWheelHold(Vehicle& vehicle, const float* fourValues) override;
  void ResetPlayerControls(Vehicle& vehicle) override;
  void ResetPlayerRandomness(Vehicle& vehicle, bool keep) override;
  void ApplyPlayerSetting(Vehicle& vehicle, std::int32_t kind, std::int32_t sub, std::int32_t value) override;
  void MovePlayerModel(Vehicle& vehicle, const Vector3& offset) override;
  void DamagePlayerModel(Vehicle& vehicle, const PlayerDamage& damage) override;
  void ClearPlayerKnock() override;
  std::int32_t PlayerAidLevel(const Vehicle& vehicle, std::int32_t aid) override;
  // The player's car shows its own skids, smoke and sparks.
  void UpdateWheelEffects(Vehicle& vehicle, std::int32_t mode) override;

 private:
  // The full physics object when it drives this car.
  HDVehicle* Driving(const Vehicle& vehicle) const;

  HDVehicle& player_;
  CarEffectRecord playerEffects_;
  // How far the player's car has turned about its vertical axis since its
  // physics was loaded (degrees, every turn counted), for the release trace.
  double turned_ = 0.0;
  double lastHeading_ = 0.0;
  bool headingKnown_ = false;
};
