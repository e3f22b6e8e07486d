#pragma once
// The vehicles' link to the program's player file and career: the session's
// slot assignment from the profile, the player's driver and the career's
// odometer. The composition root registers one.
#include <cstddef>

#include "vehicle/links/profilelink.h"

class Career;
class DynMan;
class FloatOption;
class IntOption;
class PlayerFile;

class PlayerProfileLink final : public VehicleProfile {
 public:
  PlayerProfileLink(PlayerFile& playerFile, Career& career, DynMan& dynMan)
      : playerFile_(playerFile), career_(career), dynMan_(dynMan) {}

  std::int32_t GameMode() override;
  // The player file's noPlayer: the local player takes no vehicle.
  bool AIOnlyDemonstration() override;
  // The profile's opponents of the game mode and the player take part.
  void SetupSeasonSlots() override;
  void AssignOpponentsToSlots() override;
  void AssignGridPositions() override;
  void RenumberPlaces() override;
  void RecordSessionResult() override;
  std::string DisplayName() override;
  std::string PlayerFileName() override;
  std::string Nationality() override;
  std::int32_t StartingDriver() override;
  // "Unique ID", the local player's driver value in the session.
  std::uint16_t DriverValue() override;
  // The helmet list's path of the profile's "Helmet".
  std::string SkinPath() override;
  // "AI Controls Driver": bit n, the AI drives the player's driver n.
  std::uint32_t AIDriverMask() override;
  // The game mode's "Num Qual Sessions" and "CrashRecovery".
  std::int32_t QualifyingSessionCount() override;
  std::int32_t CrashRecovery() override;
  std::int32_t DrivingAid(std::int32_t aid) override;
  // The player file's own aid options ("Traction Control" .. "Auto Pit
  // Lane"); a level set by the player makes "Difficulty" custom (0).
  std::int32_t AidLevel(std::int32_t aid) override;
  std::int32_t AidMaximum(std::int32_t aid) override;
  void SetAidLevel(std::int32_t aid, std::int32_t level) override;
  float DriverHotswapDelay() override;
  float Adjustment(std::int32_t which) override;
  void SetAdjustment(std::int32_t which, float value) override;
  void AdjustmentRange(std::int32_t which, float& low, float& high) override;
  void StoreOwnedAdjustment(const std::string& vehicleFile, bool mirror, float horizontal, float vertical) override;
  void AddToOdometer(const std::string& vehicleFile, float metres) override;
  // The game mode's "Tire Wear Multiplier".
  float TyreWearMultiplier() override;
  // The game mode's "Failure Rate".
  std::int32_t FailureRate() override;
  // The game mode's "Damage Multiplier" and "Safety Car Collidable".
  float DamageMultiplier() override;
  bool SafetyCarCollidable() override;

 private:
  // The player file's option of aid 0..10 and of a seat or mirror value;
  // null outside.
  IntOption* AidOption(std::int32_t aid);
  FloatOption* AdjustmentOption(std::int32_t which);
  // The index of the current game mode's copy of a per-mode setting.
  std::size_t ModeIndex();

  PlayerFile& playerFile_;
  Career& career_;
  DynMan& dynMan_;
};
