#pragma once
// What the vehicles ask of the player file, the career and the session's
// slot assignment. The composition root registers the program's player
// file and career; the plain form has no profile: the cars keep the names
// their vehicles give, nothing is recorded.
#include <cstdint>
#include <string>

class VehicleProfile {
 public:
  virtual ~VehicleProfile() = default;
  // What the player chose to play: 1 practice, 2 quick race, 3 grand prix,
  // 4 championship, 5 multiplayer, 6 replay.
  virtual std::int32_t GameMode() { return 1; }
  virtual bool AIOnlyDemonstration() { return false; }
  // The session's control kinds, vehicles and grid (Init, unless the slots
  // were cleared).
  virtual void SetupSeasonSlots() {}
  virtual void AssignOpponentsToSlots() {}
  virtual void AssignGridPositions() {}
  virtual void RenumberPlaces() {}
  virtual std::int32_t QualifyingSessionCount() { return 0; }
  virtual void RecordSessionResult() {}
  // The local player's driver: name, nationality text, 16-bit value; the
  // skin; the starting driver and the AI-driver mask.
  virtual std::string DisplayName() { return {}; }
  virtual std::string Nationality() { return {}; }
  virtual std::uint16_t DriverValue() { return 0; }
  virtual std::int32_t StartingDriver() { return 0; }
  virtual std::uint32_t AIDriverMask() { return 0; }
  virtual std::string SkinPath() { return {}; }
  // The player file's name (the profile's), "" without one.
  virtual std::string PlayerFileName() { return {}; }
  // Adds a session's distance (rounded, held to 0..20,000,000 m) to the
  // career's odometer of the vehicle file; no career or
  // no owned vehicle: nothing.
  virtual void AddToOdometer(const std::string& /*vehicleFile*/, float /*metres*/) {}
  // The game option "CrashRecovery": bit 0 last good position, bit 1 uprighting.
  virtual std::int32_t CrashRecovery() { return 3; }
  // Driving-aid level of aid 0..12 that the session allows.
  virtual std::int32_t DrivingAid(std::int32_t /*aid*/) { return 0; }
  // The player's own level of aid 0..10 and its option's highest level;
  // a level set by the player makes the difficulty preset custom.
  virtual std::int32_t AidLevel(std::int32_t /*aid*/) { return 0; }
  virtual std::int32_t AidMaximum(std::int32_t /*aid*/) { return 1; }
  virtual void SetAidLevel(std::int32_t /*aid*/, std::int32_t /*level*/) {}
  // "Driver Hotswap Delay", seconds.
  virtual float DriverHotswapDelay() { return 1.0f; }
  // The seat ("Seat Adjustment Aft", "Seat Adjustment Up") and mirror
  // ("Mirror Adjustment Horizontal", "Mirror Adjustment Vertical") options
  // by SeatAdjustment; setting one holds it in its range, which Range gives.
  enum SeatAdjustment : std::int32_t { kSeatAft, kSeatUp, kMirrorHorizontal, kMirrorVertical };
  virtual float Adjustment(std::int32_t /*which*/) { return 0.0f; }
  virtual void SetAdjustment(std::int32_t /*which*/, float /*value*/) {}
  virtual void AdjustmentRange(std::int32_t /*which*/, float& low, float& high) {
    low = -0.1f;
    high = 0.1f;
  }
  // Keeps the seat (or mirror) pair in the career's record of the vehicle
  // file; nothing without a career or a record.
  virtual void StoreOwnedAdjustment(const std::string& /*vehicleFile*/, bool /*mirror*/, float /*horizontal*/,
                                    float /*vertical*/) {}
  // The menu is shown over the session; monitor mode.
  virtual bool MenuShown() { return false; }
  // The session's tyre-wear multiplier the computer-driven cars wear by.
  virtual float TyreWearMultiplier() { return 1.0f; }
  // "Failure Rate": 0 none, 1 normal, 2 scaled with the race's time scale.
  virtual std::int32_t FailureRate() { return 0; }
  // How computer-driven cars take damage from contacts: modes 1 and 3 spare
  // them. Plain (and until a setting chooses another): 0, they take it.
  virtual std::int32_t AIDamageMode() { return 0; }
  // The game mode's "Damage Multiplier" (100 stands for real life). Plain:
  // 1, a car takes a hundredth of the damage.
  virtual float DamageMultiplier() { return 1.0f; }
  // The game mode's "Safety Car Collidable": whether cars touch the safety
  // car. Plain: they do.
  virtual bool SafetyCarCollidable() { return true; }
};
