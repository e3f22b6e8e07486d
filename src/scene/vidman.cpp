#include "scene/vidman.h"

#include <algorithm>

#include "app/config.h"
#include "app/game.h"
#include "app/osman.h"
#include "foundation/engine/engine.h"
#include "foundation/engine/enginestartparams.h"
#include "foundation/text/lasterror.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "engine/scenes/sceneload.h"
#include "platform/clock.h"
#include "profile/playerfile/playerfileitems.h"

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

int VidMan::Init() {
  Entered("Init");
  const std::string file = Linked<PlayerFileItems>().sceneFile.value.Text();
  if (file.empty()) return 0;
  Scene* scene = nullptr;
  if (LoadScene(engine_, &scene, file.c_str(), 0) != 0) {
    TRACE(1, "Could not load the track scene %s: %s", file.c_str(), lastError.errorText);
    UnloadScene(engine_, scene);
    return 1;
  }
  TRACE(2, "Loaded the track scene %s", file.c_str());
  scene_ = scene;
  loadedSceneFile_ = file;
  sceneLoaded = true;
  return 0;
}

void VidMan::Post() {
  Entered("Post");
  UnloadTrackScene();
}

void VidMan::UnloadTrackScene() {
  if (scene_ != nullptr) UnloadScene(engine_, scene_);
  scene_ = nullptr;
  loadedSceneFile_.clear();
  sceneLoaded = false;
}

void VidMan::Exit() {
  Entered("Exit");
  UnloadTrackScene();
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
