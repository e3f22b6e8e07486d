#pragma once
// The engine's load-progress report (one per program): the application's
// callback, called at most `rate` times a second while a scene loads, with the
// part of the bar done.
#include <cstdint>

#include "foundation/engine/enginetimer.h"

using LoadProgressCallback = void (*)(bool final, float fraction);

struct LoadProgress {
  LoadProgressCallback callback = nullptr;
  float rate = 1.0f;  // calls per second
  std::int32_t expectedSteps = 1;
  std::int32_t stepsDone = 0;
  // Share of the full progress bar assigned to these steps.
  float fraction = 1.0f;
  // Throttles the calls; it counts once a callback is installed.
  EngineTimer timer;
};

extern LoadProgress loadProgress;

// Installs the callback (null: none) and the most calls per second.
void SetLoadProgressCallback(LoadProgressCallback callback, float rate);
// Expects `expected` further steps covering `fraction` of the bar; none done yet.
void SetLoadProgressTotal(std::int32_t expected, float fraction);
// One step done. The callback receives the smaller of fraction and fraction x
// done / expected, unless the last call was no more than 1 / rate seconds ago
// (a final report always goes through). More steps than expected leave
// "Total scene callback ins count is incorrect" (-2) in the last error.
void ReportLoadProgress(bool final);
