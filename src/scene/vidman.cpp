#include "scene/vidman.h"

#include <algorithm>

#include "app/config.h"
#include "app/game.h"
#include "app/osman.h"
#include "foundation/engine/engine.h"
#include "foundation/engine/enginestartparams.h"
#include "foundation/text/lasterror.h"
#include "foundation/base/trace.h"
#include "platform/clock.h"

int VidMan::Enter() {
  Entered("Enter");
  EngineStartParams params;
  params.flags = EngineStartParams::kBaseDevice;
  if (CreateEngine(&engine_, params) != 0) {
    TRACE(1, "Could not start the engine: %s", lastError.errorText);
    return 1;
  }
  return osMan.CreateWindows(kDefaultWidth, kDefaultHeight, config.WindowedMode) != 0 ? 1 : 0;
}

void VidMan::Exit() {
  Entered("Exit");
  osMan.DestroyWindows();
  osMan.PumpMessages();
  if (engine_ != nullptr) ShutdownEngine(engine_);
  engine_ = nullptr;
}

int VidMan::Restart() {
  Entered("Restart");
  sessionClock_ = 0.0;
  lastFrame_ = platform::MonotonicSeconds();
  return 0;
}

void VidMan::Update() {
  const double now = platform::MonotonicSeconds();
  const double frame = lastFrame_ < 0.0 ? 0.0 : now - lastFrame_;
  lastFrame_ = now;
  if (game.paused) return;
  sessionClock_ += std::clamp(frame * timeScale, 0.0, kMaxFrameStep);
}
