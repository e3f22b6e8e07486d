#pragma once
// What the vehicles ask of race control: the steward's spots and session
// values, and the operations on a slot's rules and pit records (the records
// themselves are plain data in the slot). Race control registers its
// implementation at start-up; the plain form is a session without race
// control: start spots in double file behind the origin, no pit groups, no
// rules.
#include <cstdint>

#include "foundation/math/vector3.h"

class Slot;

// The start of the session as the player's controls see it.
struct RaceStartState {
  bool race = false;     // a race session
  bool rolling = false;  // started rolling, not from the grid
  std::int32_t phase = 5;
  double sincePhaseStart = 0.0;  // s; in phase 5, since the green flag
};

class VehicleRaceControl {
 public:
  static constexpr float kRowSpacing = 8.0f;
  static constexpr float kFileOffset = 2.0f;

  virtual ~VehicleRaceControl() = default;

  // Spots of a slot: position and Euler angles. The grid spot of grid
  // position p (1 on) lies in double file behind the finish line, rows
  // kRowSpacing apart; the pit and garage spots default to the grid spot.
  virtual void GetGridSpot(const Slot& slot, Vector3& position, Vector3& angles);
  virtual void GetPitSpot(const Slot& slot, Vector3& position, Vector3& angles) { GetGridSpot(slot, position, angles); }
  virtual void GetGarageSpot(Slot& slot, Vector3& position, Vector3& angles) { GetGridSpot(slot, position, angles); }
  // The start spot by session type and phase; true when it is on the grid.
  virtual bool GetStartSpot(Slot& slot, Vector3& position, Vector3& angles) {
    GetGridSpot(slot, position, angles);
    return true;
  }
  // Pit groups: the name of group n (null when none) and the cars sharing it.
  virtual const char* GetPitGroupName(std::int32_t /*n*/) { return nullptr; }
  virtual std::int32_t GetPitGroupSize(std::int32_t /*n*/) { return 2; }
  // In race sessions the pit group follows the grid position.
  virtual bool GridGarages() { return false; }
  // The session's rule that cars run with their headlights on in the dark.
  virtual bool HeadlightRule() { return false; }
  virtual void RefreshGarageOccupancy() {}
  virtual void FlagGarageOccupancyStale() {}
  virtual void LogEvent(const char* /*name*/, const char* /*text*/) {}
  // Session phase (0-8) and whether the session has started (phase 5 on).
  virtual std::int32_t SessionPhase() { return 5; }
  virtual bool IsSessionStarted() { return SessionPhase() >= 5; }
  // The session's start; plain: not a race.
  virtual RaceStartState RaceStart() { return {}; }
  // The race's time scale (1 when not scaled).
  virtual float RaceTimeScale() { return 1.0f; }
  virtual bool SingleRunMode() { return false; }
  // Seconds a car may stand still before it is retired.
  virtual float StuckTimeLimit() { return 60.0f; }
  // The steward's road-course flag: clear on ovals. Plain: a road course.
  virtual bool RoadCourse() { return true; }

  // Rules record: by default the operations of the record the slot holds.
  virtual void ClearRules(Slot& slot);
  virtual void ResetTiming(Slot& slot);
  virtual void InitSession(Slot& slot, bool /*full*/, bool /*newSession*/);
  // The car is put back on its start spot: the rules record's run state
  // (its conduct so far, and outside races the lap under way) is reset.
  virtual void ResetRunState(Slot& slot);
  // True when the car stands wrongly on its spot and must be placed again.
  virtual bool CheckFalseStart(Slot& /*slot*/) { return false; }
  virtual void UpdateRules(Slot& /*slot*/, float /*dt*/) {}
  virtual void SetRetired(Slot& slot);
  // Whether race control lets the car go back to its garage now. Race
  // control sets no condition of its own, so this is its answer too.
  virtual bool MayReturnToGarage(Slot& /*slot*/) { return true; }
  // The local player's car (slot) touched the car of otherSlot at the
  // player's time: its conduct rules judge the contact. Plain: no conduct
  // rules, nothing noted.
  virtual void RecordContact(Slot& /*slot*/, std::int32_t /*otherSlot*/, double /*time*/) {}

  // Pit record: by default the operations of the record the slot holds.
  virtual void ClearPit(Slot& slot);
  virtual void UpdatePitTimer(Slot& slot, double time);
  // The car was built from its definition: the pit menu and the planned
  // stops load from its set-up (pitPlan not 0: the locked compounds stay).
  virtual void LoadPitPlan(Slot& slot, std::int32_t pitPlan);
  virtual void SetInGarage(Slot& slot);
  virtual void SetOnTrack(Slot& slot);
  virtual void SetPitState(Slot& slot, std::int32_t state);
  // The pit menu's FUEL item set to the fuel (litres) the stop puts in.
  virtual void SetPitMenuFuel(Slot& slot, float fuel);
  // The car's pit-box status: 0 and 4 the car is not held in its box.
  virtual std::int32_t PitBoxStatus(const Slot& slot);
  // The car's vehicle was loaded or reloaded: its pit record populates the
  // pit area (crews, track workers) for it.
  virtual void SetUpPitArea(Slot& slot);
  // The car touched the pit-lane entry or exit line: the pit record checks
  // the entry or the exit, with its messages.
  virtual void CheckPitEntry(Slot& slot);
  virtual void CheckPitExit(Slot& slot);
  // How far before its garage spot (m) a car driven down the pit lane lets go
  // of the steering help. Plain: at the spot.
  virtual float PitApproachDistance() { return 0.0f; }
  // In sessions whose pit lane has markers, the distance (m) along the path
  // from the car to the nearer of them; negative when there are none. No
  // session kind of ours has pit-lane markers, so this is race control's
  // answer too.
  virtual float PitMarkerDistance(const Slot& /*slot*/) { return -1.0f; }
  // The repair level the pit crew will work to at the car's next stop, and
  // raising it (bounded by the car's damage).
  virtual std::int32_t PendingRepairLevel(const Slot& slot);
  virtual void RaiseRepairLevel(Slot& slot, std::int32_t level);
  // The car's damage asks the pit crew for a repair of the body (raise), or
  // the car was mended and the request is dropped.
  virtual void UpdateRepairRequest(Slot& slot, bool raise);
  // The player asks for a pit stop, or takes the request back.
  virtual void TogglePitRequest(Slot& slot);
  // The driver the pit record has chosen to take the car next; without a
  // choice the current one.
  virtual std::int32_t RequestedDriver(const Slot& slot);
  // The untranslated name of a retirement reason.
  virtual const char* RetirementName(std::int32_t /*reason*/) { return "DNF"; }
};
