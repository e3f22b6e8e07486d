#pragma once
// The force feedback's readings of the player's car on its full physics:
// wheels, front grip, the steering's aligning torque, engine, brake, whether
// the car steers itself, and its orientation. Surfaces under the wheels are
// not read yet (reported unknown).
#include "vehicle/links/feedbacklink.h"

class HDVehicle;

class PlayerCarReadings final : public PlayerCarFeedback {
 public:
  explicit PlayerCarReadings(HDVehicle& car) : car_(car) {}
  bool Read(FeedbackReadings& out) override;
  double SteeringFeedback(const SteeringAxisBinding& binding) override;

 private:
  HDVehicle& car_;
};
