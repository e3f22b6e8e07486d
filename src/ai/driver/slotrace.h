#pragma once
// SlotRace: what a slot's computer driver asks of race control, answered
// from the slot itself (its drivers, vehicle file and upgrades, pit record),
// its rules record and race control's spots for the slot.
// The lines, the gap to the car followed in them and the caution slow time
// are race control's own.
#include <cstdint>

#include "ai/driver/driverrace.h"

class AIDatabase;
class DriverCar;
class Slot;
class UpgradeList;
class UpgradeSelection;
class VehicleRules;

class SlotRace final : public DriverRace {
 public:
  // The database gives the side of the grid's first line; without one the
  // odd grid places form it. The car is the slot's own as its driver sees
  // it, which the placements move; without one they do nothing.
  explicit SlotRace(Slot& slot, const AIDatabase* database = nullptr, DriverCar* car = nullptr)
      : slot_(slot), database_(database), car_(car) {}

  std::int32_t GridPosition() const override;
  std::int32_t LapsCompleted() const override;
  bool Finished() const override;
  // The car still runs: no terminal failure and fuel left; the engine
  // failed by its own failure timer or damage.
  bool Running() const override;
  bool EngineFailed() const override;
  // The car took damage that its driver feels.
  bool Damaged() const override;
  std::int32_t FinishStatus() const override;
  std::int32_t Place() const override;
  std::int32_t RaceState() const override;
  std::int32_t LineState() const override { return RaceState(); }
  bool FormationLine1() const override;
  bool InSecondLine() const override;
  // The field's caution slow time (see DriverField) as race control keeps
  // it once a frame.
  static float CautionSlowUntil();
  // The car followed and the position in race control's lines.
  std::int32_t FollowedId() const override;
  std::int32_t AlongsideId() const override;
  std::int32_t LinePosition() const override;
  std::optional<float> GapToFollowed() const override;
  float BestLapTime() const override;
  std::int32_t LapValidity() const override;
  void SetRetired(bool retired) override;
  bool LinedUpOnGrid() const override;
  void PlaceOnGarageSpot() override;
  void PlaceOnGridSpot() override;
  // Outside races, the car's own way back to its garage spot.
  void ReturnToGarage() override;

  bool IsLocalPlayer() const override;
  const char* DriverName() const override;
  const char* DriverAbbreviation() const override;
  const char* VehicleFile() const override;
  std::uint64_t UpgradeCode() const override;

  std::int32_t PitState() const override;
  void SetPitState(std::int32_t state) override;
  std::int32_t PitBoxStatus() const override;
  // Fuel a lap takes by the car's own figure (0 when it cannot tell).
  float FuelPerLap() const override;
  void SetPitMenuFuel(float fuel) override;
  void RecordStopLap(std::int32_t lap) override;
  // The pit stops' table of cars in the pit lane, and its garage release.
  void SetGarageOccupant(bool on) override;
  bool MayLeaveGarage() const override;
  // The car back at its start, its driver starting the session over.
  void ResetToStart() override;
  void ClearControlState() override;
  bool HasPitGroup() const override;
  Vector3 GarageSpot() const override;
  Vector3 PitSpot() const override;
  float PitSpotYaw() const override;
  std::int32_t PitBoxNumber() const override;

  // The key under which identically upgraded cars share their reference
  // values: the selection packed by its vehicle's upgrade list into 8
  // bytes (0 without a list).
  static std::uint64_t UpgradeKey(const UpgradeList* list, const UpgradeSelection& upgrades);

 private:
  // The slot's rules record; null without race control's records.
  const VehicleRules* Record() const;

  // The car stopped at the spot, turned as the spot's angles say.
  void PlaceOn(const Vector3& position, const Vector3& angles);

  Slot& slot_;
  const AIDatabase* database_;
  DriverCar* car_;
};
