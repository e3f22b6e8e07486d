#pragma once
// AIState: what a computer-driven car is doing in the session, stored in
// AIDriver::state. The numbers are fixed (3, 15, 16 and 23 are unused);
// states below Disabled are the standing states.
#include <cstdint>

namespace AIState {
enum : std::int32_t {
  Idle = 0,
  OnGridSpot = 1,
  InPitBox = 2,
  Parked = 4,
  Disabled = 5,
  Racing = 6,
  HoldLane = 7,
  ToPitEntry = 8,
  PitLane = 9,
  LeavePitBox = 10,
  LeaveGarage = 11,
  WaitForRelease = 12,
  WaitInGarage = 13,
  CautionToPits = 14,
  FormationRolling = 17,
  SafetyCarDrive = 18,
  JoinPitLane = 19,
  FormationStart = 20,
  CautionSecondLine = 21,
  CautionFirstLine = 22,
  FormationToLine = 24,
  FormationToGridSpot = 25,
};
}  // namespace AIState

// Events a driver handles (AIDriver::HandleEvent).
namespace AIEvent {
enum : std::int32_t {
  Reset = 0,
  FinishLine = 1,
  SectorOne = 2,
  SectorTwo = 3,
  PitEntry = 4,
  PitExit = 5,
  PitCrewDone = 6,
  CautionChanged = 7,
};
}  // namespace AIEvent
