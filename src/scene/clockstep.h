#pragma once
// One frame's step of the game clock: paused it stands, at the normal time
// scale it advances by what the network session's clock correction makes
// of the real frame time, at any other scale by the scaled frame time.
class NetCommService;

struct GameClockStep {
  double advance = 0.0;    // added to the game clock
  double frameStep = 0.0;  // the frame's simulated step, at most maxStep
};

GameClockStep StepGameClock(double realFrameTime, bool paused, double timeScale, double maxStep, NetCommService& net);
