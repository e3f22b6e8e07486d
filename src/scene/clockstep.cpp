/*
 * Only the unscaled path passes the frame time through the network service, and there advance may
 * exceed frameStep, since maxStep caps frameStep alone.
 */
#include "scene/clockstep.h"

#include <algorithm>

#include "app/services/net.h"

GameClockStep StepGameClock(double realFrameTime, bool paused, double timeScale, double maxStep, NetCommService& net) {
  GameClockStep step;
  if (paused) return step;
  if (timeScale == 1.0) {
    step.advance = net.AbsorbClockCorrection(realFrameTime);
    step.frameStep = std::min(step.advance, maxStep);
    return step;
  }
  step.frameStep = std::min(realFrameTime * timeScale, maxStep);
  step.advance = step.frameStep;
  return step;
}
