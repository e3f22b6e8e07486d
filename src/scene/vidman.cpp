#include "scene/vidman.h"

#include <algorithm>
#include <cstdlib>

#include "app/config.h"
#include "app/game.h"
#include "app/osman.h"
#include "app/services/world.h"
#include "foundation/engine/engine.h"
#include "foundation/engine/enginestartparams.h"
#include "foundation/engine/videodriver.h"
#include "foundation/engine/videomodeswitch.h"
#include "foundation/text/lasterror.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "engine/instances/instance.h"
#include "engine/scenes/sceneload.h"
#include "gfxdevice/vornopengl.h"
#include "platform/glcontext.h"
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

int VidMan::StartEngine(bool hardware) {
  EngineStartParams params;
  params.flags = hardware ? 0 : EngineStartParams::kBaseDevice;
  return CreateEngine(&engine_, params);
}

int VidMan::Enter() {
  Entered("Enter");
  platform::WindowSystem& windows = osMan.Windows();
  // Only a run without a window system draws nothing from the start; any
  // other tries the OpenGL device and falls back to drawing nothing.
  bool hardware = !windows.IsHeadless();
  if (hardware && StartEngine(true) != 0) {
    TRACE(1, "No OpenGL device (%s): the session runs on the null device", lastError.errorText);
    hardware = false;
  }
  if (!hardware && StartEngine(false) != 0) {
    TRACE(1, "Could not start the engine: %s", lastError.errorText);
    return 1;
  }
  if (osMan.CreateWindows(kDefaultWidth, kDefaultHeight, config.WindowedMode) != 0) return 1;
  if (hardware && SwitchVideoMode(windows) != 0) {
    TRACE(1, "No OpenGL video mode (%s): the session runs on the null device", lastError.errorText);
    ShutdownEngine(engine_);
    engine_ = nullptr;
    if (StartEngine(false) != 0) {
      TRACE(1, "Could not start the engine: %s", lastError.errorText);
      return 1;
    }
  }
  return 0;
}

int VidMan::SwitchVideoMode(platform::WindowSystem& windows) {
  VideoModeRequest request;
  request.width = kDefaultWidth;
  request.height = kDefaultHeight;
  request.formatCode = 8;
  request.modeFlags = (config.WindowedMode ? VideoModeRequest::kWindowed : VideoModeRequest::kFullScreen) |
                      VideoModeRequest::kNoPureDevice;
  request.deviceWindow = request.renderWindow = reinterpret_cast<std::intptr_t>(&windows);
  if (SetVideoMode(*engine_, config.VideoDriver, request) != 0) return -1;
  TRACE(2, "Video mode %d x %d on %s", request.width, request.height,
        engine_->drivers.GetItemAt(config.VideoDriver)->name.c_str());
  return 0;
}

void VidMan::PresentFrame(bool wait) {
  InjectDeviceLoss();
  if (PresentDevice(wait ? 0 : kNoWait) == -2) {
    ++deviceResets_;
    TRACE(2, "The graphics device was reset");
  }
}

void VidMan::InjectDeviceLoss() {
  // Tests ask for a device loss at a given frame (VELORA_INJECT_DEVICE_LOSS=N).
  const char* frame = std::getenv("VELORA_INJECT_DEVICE_LOSS");
  auto* device = dynamic_cast<vornOpenGL*>(CurrentEngineDevice());
  if (lossInjected_ || frame == nullptr || device == nullptr || device->Gl() == nullptr) return;
  if (device->presentedFrames == static_cast<std::uint32_t>(std::atoi(frame))) {
    device->Gl()->InjectFault(platform::GlFault::kLostResettable);
    lossInjected_ = true;
  }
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
  if (const auto* device = dynamic_cast<const vornGraphicsDevice*>(CurrentEngineDevice())) {
    TRACE(2, "Presented %u frames, %d device resets", device->presentedFrames, deviceResets_);
  }
  osMan.DestroyWindows();
  osMan.PumpMessages();
  if (engine_ != nullptr) ShutdownEngine(engine_);
  engine_ = nullptr;
}

int VidMan::Restart() {
  Entered("Restart");
  sessionClock_ = 0.0;
  lastFrame_ = platform::MonotonicSeconds();
  // The clock starts again: particles of the last run would live on.
  Linked<SpecialFXService>().KillAllParticles();
  return 0;
}

void VidMan::Update() {
  const double now = platform::MonotonicSeconds();
  double frame = lastFrame_ < 0.0 ? 0.0 : now - lastFrame_;
  lastFrame_ = now;
  if (fixedFrameTime > 0.0) frame = fixedFrameTime;
  realTime += frame;
  frameTime_ = 0.0;
  if (!game.paused) {
    frameTime_ = std::clamp(frame * timeScale, 0.0, kMaxFrameStep);
    sessionClock_ += frameTime_;
  }
  PresentFrame(true);
}
