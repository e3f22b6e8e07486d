#pragma once
// SafetyCarControl: the safety car's run while race control deploys it. The
// car is the dynamics manager's safety car (slot 104) under its computer
// driver; race control and the driver are reached through their links
// (safetycarracecontrol.h, safetycardriver.h). `active` is what the rest of
// the program reads as the safety car being deployed, `drivenByAI` as the
// safety car leading the field.
//
// Switching the run on or off leaves an auto-drive record (class 3, no
// payload: type 25 on, 26 off, 27 a caution lap to come) in the frame's event
// buffer for replays and peers. Main thread only.
#include <cstdint>

#include "vehicle/safetycar/safetycar.h"
#include "vehicle/triggers/safetycarautodrive.h"

class Slot;

class SafetyCarControl final : public SafetyCar, public SafetyCarAutoDrive {
 public:
  static constexpr std::int32_t kAutoDriveOn = 25;
  static constexpr std::int32_t kAutoDriveOff = 26;
  static constexpr std::int32_t kAutoDriveCautionLap = 27;

  // Puts the safety car back on its start spot, parked; 0 when the session
  // has no safety car in use, else 1.
  int ReturnToStart();
  // Prepares a run from now; `follow`: the safety car waits for the field's
  // first car before it sets the pace.
  void Start(bool follow);
  void SetActive(bool on);
  void StopFollowing() { following = false; }
  // The safety car keeps line 9 (aside) for the next 2 s.
  void HoldFirstMode();
  // The safety car's driver heads back for the pits.
  void ResetAIDriving();
  // The mode race control's events and the timing lines the car passes give
  // it; a change back from 2 to 0 under caution (or before the green) counts
  // a lap down first. True when the mode changed.
  bool SetMode(std::int32_t newMode) override;
  // A lap behind the safety car: counted here and off every active car's line laps.
  void CountDown();
  // Once a frame, from race control's formation and caution work.
  void Update();
  // The safety car gives way until 2 s from now.
  void Push(float now) override;

  bool active = false;
  bool following = false;
  std::int32_t mode = 0;
  std::int32_t drivingFlag = 1;
  std::int32_t counter = 0;
  float startPathDistance = 0.0f;
  float startTime = 0.0f;
  float holdTime = -1.0f;
  bool drivenByAI = false;
  float pushUntil = -1.0f;

 private:
  // Inactive: deploys the safety car when a caution runs and the leader is
  // in the track's deployment window.
  void Deploy(std::int32_t caution);
  // Active and following: stops following once the first car of the line
  // order has closed up to within 30 m.
  void CheckFollowing(Slot& car);
  // Active: whether the safety car's drive ends, and whether it leads.
  void UpdateDriving(Slot& car);
  void AppendAutoDriveEvent(std::int32_t type) const;
};
