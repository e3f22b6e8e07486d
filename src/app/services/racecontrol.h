#pragma once
// What the shell and the life cycle ask of race control.
#include <cstdint>

#include "app/gamemodule.h"

struct CollisionContact;

class StewardService : public GameModule {
 public:
  StewardService() : GameModule("Steward") {}
  using GameModule::GameModule;
  // A trigger response's callback and the context it is called with.
  struct TriggerResponse {
    void (*callback)(CollisionContact&) = nullptr;
    void* context = nullptr;
  };

  // Registers the names the track's timing and pit-lane instances refer to
  // (the actor "VEHICLE", the responses "TIMING" and "PITSTOP"), so that
  // track scenes load, with the vehicles' callbacks below (none: names only).
  // Every pass registers the same again.
  int Setup() override;
  virtual void Update() {}
  // Re-positions the pit crews of all active vehicles; used when the window
  // regains focus.
  virtual void PlacePitCrewsAgain() {}
  // Control passes from the front end's pages to the player's car: the
  // track workers stand at its garage exit again and hold it.
  virtual void HoldTrackWorkers() {}
  // The race lights (start, pit-in, pit-out, caution; a negative state
  // leaves its light) shown as a replay recorded them, and back to their
  // live states when the replay is left.
  virtual void ShowLights(const std::int32_t (&/*states*/)[4]) {}
  virtual void ShowLiveLights() {}

  // Called at a session change (Game::SetSession), while the old session
  // type is still set: keeps the lap times just driven so the next session's
  // grid can be built from them.
  virtual void StoreSessionHistory() {}
  // Builds the grid: gives every vehicle a start position and a place.
  // Callers here always pass -1.
  virtual void OrderVehiclesForStart(std::int32_t /*order*/) {}
  // Closes gaps in the places: keeps the current order, numbers from 1.
  virtual void RenumberPlaces() {}
  // Saves the results of the session that is ending.
  virtual void WriteDriverResults() {}
  // Releases the held start record; harmless when none is held.
  virtual void DropStartRecord() {}
  // Resets the marker race control raises while handling a phase change.
  virtual void ClearPhaseHandlingFlag() {}
  // Brings the caution lights in line with the phase and the yellow.
  virtual void UpdateCautionLights() {}
  // Start kind: 0 standing; 1 standing after a formation lap; 2 rolling after
  // a safety-car lap; 3 whatever the track prescribes; 4 rolling at speed.
  virtual std::int32_t StartType() const { return 0; }

  // The rules record of vehicle slot 0..103.
  virtual std::int32_t GetStartPosition(std::int32_t /*slot*/) const { return 0; }
  virtual void SetStartPosition(std::int32_t /*slot*/, std::int32_t /*position*/) {}
  virtual void SetPlace(std::int32_t /*slot*/, std::int32_t /*place*/) {}
  // Marks the slot's session timing and position as not yet known.
  virtual void ResetTiming(std::int32_t /*slot*/) {}

  // The standings: the slot id of the car at place index 0.. (0 first; -1
  // without cars), the laps of the leader, and the rank a car holds as it
  // completes a lap.
  virtual std::int32_t GetVehicleAtPlace(std::int32_t /*place*/) const { return -1; }
  virtual std::int32_t GetLeaderLaps() const { return 0; }
  virtual std::int32_t GetLapRank(std::int32_t /*slot*/) const { return 0; }

  // The vehicles' answers to a car touching a timing line or a pit-lane
  // boundary; the composition root gives them.
  TriggerResponse timingTrigger;
  TriggerResponse pitStopTrigger;
};

class PitStopsService : public RootBase {
 public:
  virtual void Init() {}
  virtual void Restart() {}
};

class LapSectorsService : public RootBase {
 public:
  virtual void Reset() {}  // sector bounds and lap length
};
