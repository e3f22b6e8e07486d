#pragma once
// What the shell and the life cycle ask of race control.
#include <cstdint>

#include "app/gamemodule.h"

class StewardService : public GameModule {
 public:
  StewardService() : GameModule("Steward") {}
  using GameModule::GameModule;
  virtual void Update() {}
  // Every active vehicle's pit crew is placed again (window activated again).
  virtual void PlacePitCrewsAgain() {}

  // Session changes (Game::SetSession, Game::SetSessionPhase).
  // Carries each active vehicle's times of the ending session into the fields
  // from which the next session is ordered.
  virtual void PrepareSessionChange() {}
  // Orders the vehicles for the start (the argument is always -1 here): sets
  // their start positions and places.
  virtual void OrderVehiclesForStart(std::int32_t /*order*/) {}
  // Renumbers the active vehicles' places 1..n in the order of their previous places.
  virtual void RenumberPlaces() {}
  // Writes the results file of the ending session.
  virtual void WriteDriverResults() {}
  // Frees the start record that race control holds, if any.
  virtual void DropStartRecord() {}
  // Clears the flag that race control's own phase handling sets.
  virtual void ClearPhaseHandlingFlag() {}
  // Sets every track light by the session phase.
  virtual void UpdateTrackLights() {}
  // 0 standing start, 1 formation lap and standing start, 2 lap behind the
  // safety car and rolling start, 3 the track's default, 4 fast rolling start.
  virtual std::int32_t StartType() const { return 0; }

  // The rules record of vehicle slot 0..103.
  virtual std::int32_t GetStartPosition(std::int32_t /*slot*/) const { return 0; }
  virtual void SetStartPosition(std::int32_t /*slot*/, std::int32_t /*position*/) {}
  virtual void SetPlace(std::int32_t /*slot*/, std::int32_t /*place*/) {}
  // Sets the per-session timing and position fields to unset.
  virtual void ResetTiming(std::int32_t /*slot*/) {}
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
