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
#include "engine/instances/instance.h"
#include "engine/scenes/sceneload.h"
#include "platform/clock.h"
#include "profile/playerfile/playerfileitems.h"

namespace {

// What a loaded scene holds, for its trace line.
struct SceneCounts {
  int instances = 0;
  int meshes = 0;
  int faces = 0;
  int triggers = 0;  // instances with collision responses

  void Add(const Instance& instance) {
    ++instances;
    meshes += static_cast<int>(instance.meshes.size());
    for (const auto& mesh : instance.meshes) faces += static_cast<int>(mesh->faces.size());
    if (!instance.responses.empty()) ++triggers;
    for (const auto& child : instance.children) Add(*child);
  }
};

}  // namespace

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
    // Without its scene the session cannot run: the user learns which file
    // failed and why, not only the trace.
    osMan.ShowError("Could not load the track scene " + file + ": " + lastError.errorText);
    UnloadScene(engine_, scene);
    return 1;
  }
  SceneCounts counts;
  for (const auto* list : {&scene->staticInstances, &scene->moveableInstances})
    for (const Instance* instance : *list) counts.Add(*instance);
  TRACE(2, "Loaded the track scene %s: %d instances, %d meshes, %d faces, %d triggers", file.c_str(),
        counts.instances, counts.meshes, counts.faces, counts.triggers);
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
  double frame = lastFrame_ < 0.0 ? 0.0 : now - lastFrame_;
  lastFrame_ = now;
  if (fixedFrameTime > 0.0) frame = fixedFrameTime;
  realTime += frame;
  frameTime_ = 0.0;
  if (game.paused) return;
  frameTime_ = std::clamp(frame * timeScale, 0.0, kMaxFrameStep);
  sessionClock_ += frameTime_;
}
