#pragma once
// A replay the test drives by hand: its state, its time and the step it
// moves by (negative when playing backwards).
#include "app/services/camera.h"

class ReplayStub : public ReplayService {
 public:
  int GetState() const override { return state; }
  double GetTime() const override { return time; }
  double GetTimeStep() const override { return step; }
  bool IsPlayingForward() const override { return step > 0.0; }
  int state = kOff;
  double time = 0.0;
  double step = 0.0;
};
