#pragma once
// A session clock the test sets by hand, standing in for the video
// manager's clock and frame time.
#include "app/services/scene.h"

class SessionClockStub : public VidManService {
 public:
  double SessionClock() const override { return clock; }
  void SetSessionClock(double seconds) override { clock = seconds; }
  double FrameTime() const override { return frame; }
  double RealFrameTime() const override { return realFrame > 0.0 ? realFrame : frame; }
  double clock = 0.0;
  double frame = 0.0;
  double realFrame = 0.0;  // 0: the same as frame
};
