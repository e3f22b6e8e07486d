/*
 * Counts loading steps and passes the progress to the installed callback at a limited rate.
 * SetLoadProgressTotal begins a group of steps and ReportLoadProgress counts each while a callback
 * is installed. The timer restarts just before every call, so the wait runs from the last report.
 */
#include "foundation/engine/loadprogress.h"

#include <algorithm>

#include "foundation/text/lasterror.h"

LoadProgress loadProgress;

void SetLoadProgressCallback(LoadProgressCallback callback, float rate) {
  loadProgress.callback = callback;
  loadProgress.rate = rate;
  if (callback != nullptr && loadProgress.timer.source == 0) loadProgress.timer.SetSource(1);
}

void SetLoadProgressTotal(std::int32_t expected, float fraction) {
  loadProgress.expectedSteps = expected;
  loadProgress.fraction = fraction;
  loadProgress.stepsDone = 0;
}

void ReportLoadProgress(bool final) {
  LoadProgress& progress = loadProgress;
  if (progress.callback == nullptr) return;
  if (final) progress.timer.Start(true);
  ++progress.stepsDone;
  if (progress.stepsDone > progress.expectedSteps) {
    SetError(kEngineNotFound, "Total scene callback ins count is incorrect");
  }
  float value = progress.fraction;
  if (progress.expectedSteps > 0) {
    // With fraction 0.5 and 4 steps expected, the third gives 0.375; a fifth would give 0.625 and
    // is held at 0.5.
    value = std::min(value, progress.fraction * static_cast<float>(progress.stepsDone) /
                                static_cast<float>(progress.expectedSteps));
  }
  const double interval = progress.rate > 0.0f ? 1.0 / progress.rate : 0.0;
  if (!final && progress.timer.Elapsed() <= interval) return;
  progress.timer.Restart();
  progress.callback(final, value);
}
