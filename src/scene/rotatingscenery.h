#pragma once
// Scenery that turns: moveable instances named "ROTATE..." turn about an axis
// for a while, stand still for a while and start again. The name carries the
// axis (ROTATEX, ROTATEY, ROTATEZ; plain ROTATE turns about y) and up to
// three numbers after the first '_', separated by '_', 'P' or 'D':
// revolutions per minute, degrees of one run and seconds of standing still.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/engine/enginetimer.h"

struct Instance;
struct Scene;

struct RotatingInstance {
  static constexpr float kDefaultSpeed = 0.2f;
  static constexpr float kEndless = 999999995904.0f;

  float speed = kDefaultSpeed;  // radians per second
  std::int32_t axis = 1;        // 0 x, 1 y, 2 z
  float runTime = kEndless;     // seconds of turning per cycle
  float pauseTime = 0.0f;       // seconds of standing still per cycle
  std::unique_ptr<EngineTimer> timer;
  Instance* instance = nullptr;
};

// The settings a name gives (defaults where it gives none). A speed of 0, or
// a number that is no finite value, keeps the default speed, run and pause
// (traced).
RotatingInstance ParseRotatingName(const char* name);
// The top-level moveable instances of the scene whose names hold "ROTATE",
// moveable list first, each with its settings and a running timer.
std::vector<RotatingInstance> FindRotatingScenery(const Scene& scene);
// The angle to add this frame after `elapsed` seconds of the cycle (none
// while standing still); restart is set when the cycle is over.
float RotationStep(const RotatingInstance& entry, double elapsed, double frameStep, bool& restart);
// Turns every entry by its step and restarts finished cycles.
void TurnRotatingScenery(std::vector<RotatingInstance>& entries, double frameStep);
