#pragma once
// GridSpots: race control's answers to the vehicles about where a car
// stands: its grid, pit and garage spots from the track's locations (the
// safety car on the auxiliary locations), the start spot by session and
// phase, the pit groups, and the pit boxes' occupancy. Where the track has no
// such location the plain answers (double file behind the line) hold.
#include <cstdint>

#include "racecontrol/grid/startspot.h"
#include "vehicle/links/racecontrollink.h"

class PitBoxes;
class PitGroups;
class Steward;

class GridSpots final : public VehicleRaceControl {
 public:
  GridSpots(Steward& steward, PitGroups& groups, PitBoxes& boxes)
      : steward_(steward), groups_(groups), boxes_(boxes) {}

  void GetGridSpot(const Slot& slot, Vector3& position, Vector3& angles) override;
  void GetPitSpot(const Slot& slot, Vector3& position, Vector3& angles) override;
  void GetGarageSpot(Slot& slot, Vector3& position, Vector3& angles) override;
  bool GetStartSpot(Slot& slot, Vector3& position, Vector3& angles) override;
  const char* GetPitGroupName(std::int32_t n) override;
  std::int32_t GetPitGroupSize(std::int32_t n) override;
  void RefreshGarageOccupancy() override;
  // The Steward refreshes the box numbers when it next may.
  void FlagGarageOccupancyStale() override;
  // The vehicles' event lines (driver changes) go to the results file.
  void LogEvent(const char* name, const char* text) override;
  const char* RetirementName(std::int32_t reason) override;
  // The Steward's own session phase, start and race time scale; in races
  // with pit order by qualifying the pit group follows the grid.
  std::int32_t SessionPhase() override;
  bool GridGarages() override;
  bool IsSessionStarted() override;
  float RaceTimeScale() override;
  bool RoadCourse() override;
  // The session's run rules the Steward keeps.
  bool SingleRunMode() override;
  float StuckTimeLimit() override;
  float PitApproachDistance() override;
  // The race's start type and the time since the phase began.
  RaceStartState RaceStart() override;
  // The player's car: its conduct on every rules step, its contacts with
  // other cars, and the session's rule on headlights in the dark.
  void UpdateRules(Slot& slot, float dt) override;
  void RecordContact(Slot& slot, std::int32_t otherSlot, double time) override;
  bool HeadlightRule() override;
  // A car that does not stand in its grid box is placed again.
  bool CheckFalseStart(Slot& slot) override;

  // The session as the start spot reads it now.
  StartSpotSituation Situation() const;

 private:
  // The safety car's auxiliary location n; false when the track has none.
  bool AuxSpot(std::int32_t n, Vector3& position, Vector3& angles) const;

  Steward& steward_;
  PitGroups& groups_;
  PitBoxes& boxes_;
};
