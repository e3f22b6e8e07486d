#pragma once
// SafetyCarAIDriver: the safety car's computer driver and the track's AI
// database as the safety car's run commands and reads them, through the
// drivers' shared field.
#include "vehicle/safetycar/safetycardriver.h"

class AIDriver;
struct DriverField;

class SafetyCarAIDriver final : public SafetyCarDriver {
 public:
  explicit SafetyCarAIDriver(DriverField& field) : field_(field) {}

  void PrepareRun(Slot& car) override;
  void CancelPitAndReset(Slot& car) override;
  // The driver asks for a pit stop.
  void ResetDrivingState(Slot& car) override;
  void RequestMode(Slot& car, std::int32_t mode) override;
  // On its way to the pit entry or down the pit lane.
  bool HeadingIn(const Slot& car) override;
  // The next waypoint is the one on the driver's wanted branch; it leaves the
  // path when it lies off the main track.
  bool CurrentWaypoint(const Slot& car, SafetyCarWaypoint& out) override;
  float TrackDistanceBetween(const Slot& from, const Slot& to) override;
  float TrackLength() override;
  float DeployWindowStart() override;
  float DeployWindowEnd() override;

 private:
  AIDriver* DriverOf(const Slot& car) const;

  DriverField& field_;
};
