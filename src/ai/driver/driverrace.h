#pragma once
// DriverRace: what a driver's hooks ask of race control and the pit crew
// for its slot: the rules record's values, the pit state and the pit and
// garage spots. The plain form is a car on the grid's first place with no
// pit plans. Pit stops and the later driver work fill in the rest.
#include <cstdint>
#include <optional>

#include "foundation/math/vector3.h"

class DriverRace {
 public:
  virtual ~DriverRace() = default;

  virtual std::int32_t GridPosition() const { return 1; }
  virtual std::int32_t LapsCompleted() const { return 0; }
  virtual bool Finished() const { return false; }
  virtual bool Running() const { return true; }
  virtual bool EngineFailed() const { return false; }
  virtual bool Damaged() const { return false; }
  // 0 none, 1 requested, 4 and others: the pit states of race control.
  virtual std::int32_t PitState() const { return 0; }
  virtual void SetPitState(std::int32_t /*state*/) {}
  virtual void SetRetired(bool /*retired*/) {}
  virtual void RecordStopLap(std::int32_t /*lap*/) {}
  virtual void ReturnToGarage() {}
  virtual void ClearControlState() {}
  virtual bool HasPitGroup() const { return false; }
  virtual Vector3 GarageSpot() const { return {}; }
  virtual Vector3 PitSpot() const { return {}; }
  virtual void SetPitMenuFuel(float /*fuel*/) {}
  virtual float FuelPerLap() const { return 0.0f; }
  virtual bool IsLocalPlayer() const { return false; }
  virtual void SetGarageOccupant(bool /*on*/) {}
  // The rules record's line state (10: under the formation speed).
  virtual std::int32_t LineState() const { return 0; }
  // Sector line 1 was crossed on the formation lap.
  virtual bool FormationLine1() const { return false; }
  // The yaw the car stands at in its pit spot.
  virtual float PitSpotYaw() const { return 0.0f; }
  // The key under which identical cars share their reference values: the
  // vehicle file (empty for the local player's car) and the upgrade code.
  virtual const char* VehicleFile() const { return ""; }
  virtual std::uint64_t UpgradeCode() const { return 0; }

  // --- What the states and the decision step read ----------------------------------
  // 0 none, 1 finished, 2 retired, 3 disqualified.
  virtual std::int32_t FinishStatus() const { return 0; }
  // Race state as race control keeps it for the car (3 on the formation
  // lap, 5 racing, 9 let go at the green, 10 behind the caution).
  virtual std::int32_t RaceState() const { return 5; }
  virtual std::int32_t Place() const { return 1; }
  // The line order: whether the car stands in the second line.
  virtual bool InSecondLine() const { return false; }
  // The vehicle's pit-box status (0 and 4: free to go) and box number.
  virtual std::int32_t PitBoxStatus() const { return 0; }
  virtual std::int32_t PitBoxNumber() const { return 1; }
  // Whether the car stands lined up on its grid spot (no penalty given).
  virtual bool LinedUpOnGrid() const { return true; }
  // Moves the car onto its spot, stopped; the car moves even when another
  // stands there.
  virtual void PlaceOnGarageSpot() {}
  virtual void PlaceOnGridSpot() {}
  // Back to the start of the session (the crew is done and the car stays).
  virtual void ResetToStart() {}
  // The driver now in the car; empty for none.
  virtual const char* DriverName() const { return ""; }
  // That driver's abbreviation; empty for none.
  virtual const char* DriverAbbreviation() const { return ""; }
  // Whether the pit crew lets the car leave its garage.
  virtual bool MayLeaveGarage() const { return true; }

  // --- The line order and what following and giving way read ------------------
  // The slot id of the car this one follows in the line order; -2 when it
  // leads its line.
  virtual std::int32_t FollowedId() const { return -2; }
  // The slot id of the car beside this one: the car at its place in the
  // other line; -2 when none.
  virtual std::int32_t AlongsideId() const { return -2; }
  // The car's place in the line order, 0 at the front.
  virtual std::int32_t LinePosition() const { return 0; }
  // Race control's gap (m, along the lap) to the car followed in the line,
  // or to the safety car when the car leads its line; 0 when the car is not
  // in the lines or the car ahead's state is too old to tell. None without
  // race control: the driver then measures the lap distance itself.
  virtual std::optional<float> GapToFollowed() const { return std::nullopt; }
  // The car runs its lucky-dog lap past the field.
  virtual bool LuckyDogPass() const { return false; }
  // The session's best lap (seconds); not above 0 for none.
  virtual float BestLapTime() const { return -1.0f; }
  // The current lap: 0 none started, 1 it does not count, 2 it counts.
  virtual std::int32_t LapValidity() const { return 2; }
};
