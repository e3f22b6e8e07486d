#include "scene/vidman.h"

#include "scene/loadscreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/autostart.h"
#include "app/config.h"
#include "app/game.h"
#include "app/osman.h"
#include "app/services/ai.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/input.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/ui.h"
#include "app/services/vehicles.h"
#include "app/services/world.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/scenefiles/scenefile.h"
#include "engine/scenes/sceneload.h"
#include "engine/shadows/shadowcache.h"
#include "engine/surfaces/surfaceops.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/engine/engine.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/engine/loadprogress.h"
#include "foundation/files/searchpaths.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/videomodeswitch.h"
#include "foundation/text/lasterror.h"
#include "foundation/text/texttable.h"
#include "platform/paths.h"
#include "gfxdevice/vornopengl.h"
#include "platform/glcontext.h"
#include "platform/clock.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/clockstep.h"
#include "scene/vidmantables.h"

namespace {

// Keyboard scan codes of the developer key combinations.
constexpr std::int32_t kLeftCtrl = 0x1D;
constexpr std::int32_t kKeyF = 0x21;
constexpr std::int32_t kKeyG = 0x22;
constexpr std::int32_t kKeyT = 0x14;
// The frame timer and the pacing timer among the engine's frame counters.
constexpr int kFrameTimer = 0;
constexpr int kPacingTimer = 1;
// The console's own colour for a message level.
constexpr std::uint32_t kLevelColour = 0x01020304u;
// The first shadow projection a scene with shadows needs of the device.
constexpr const char* kShadowProjectShader = "L0SHADOWPROJECT";
// The share of the loading bar that the track scene's load fills.
constexpr float kLoadBarShare = 0.8f;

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

PlayerFileItems& Items() { return Linked<PlayerFileItems>(); }

bool DeveloperCombination(const HWInputService& input, std::int32_t key) {
  return input.KeyboardActive() && input.IsKeyDown(kLeftCtrl) && input.IsKeyPressed(key);
}

}  // namespace

int VidMan::Setup() {
  TRACE(2, "VidMan ready for the menus");
  return 0;
}

void VidMan::ApplyEngineSettings() {
  PlayerFileItems& items = Items();
  // Video memory is refilled by the session about to load.
  CurrentGraphicsDevice().ReleasePolygonBuffers();
  SetTextureReduction(3 - items.textureDetail.value);
  SetTextureFlagOptions(items.mipMapping.value);
  SetTextureCompression(items.compressedTextures.value);
  SetVideoTextureRefresh(items.playMovies.value != 0);
  engineSwitches.visibilityMasks[0] =
      (engineSwitches.visibilityMasks[0] & ~vidman::kDetailFlagMask) | vidman::DetailFlags(items.trackDetail.value);
}

int VidMan::Init() {
  Entered("Init");
  started = false;
  ApplyEngineSettings();
  const std::string file = Linked<PlayerFileItems>().sceneFile.value.Text();
  if (file.empty()) return 0;
  PlayerFileItems& items = Items();
  AddTrackSearchPath(file);
  std::uint32_t loadFlags = vidman::SceneLoadFlags({items.shadows.value, items.headlightsOnCars.value != 0, false,
                                                     items.shadowBlur.value != 0, items.shadowCache.value != 0});
  // The null device reads no shader files, so it has no shadow projection
  // and would fail the load's shader check; it draws no shadow anyway.
  if (CurrentGraphicsDevice().FindShader(kShadowProjectShader) == nullptr) loadFlags &= ~Scene::kAnyShadows;
  SetLoadProgressTotal(CountSceneProgressSteps(file.c_str(), loadFlags), kLoadBarShare);
  SetLoadProgressCallback(&VidMan::ShowLoadScreen, 1.0f);
  Scene* scene = nullptr;
  const int loaded = LoadScene(engine_, &scene, file.c_str(), loadFlags);
  SetLoadProgressCallback(nullptr, 0.0f);
  if (loaded != 0) {
    // Without its scene the session cannot run: the user learns which file
    // failed and why, not only the trace.
    osMan.ShowError("Could not load the track scene " + file + ": " + lastError.errorText);
    return 1;
  }
  SceneCounts counts;
  const std::vector<Instance*>& moveable = scene->moveableInstances;
  for (const std::vector<Instance*>* list : {&StaticInstancesAsRead(*scene), &moveable})
    for (const Instance* instance : *list) counts.Add(*instance);
  TRACE(2, "Loaded the track scene %s: %d instances, %d meshes, %d faces, %d triggers", file.c_str(),
        counts.instances, counts.meshes, counts.faces, counts.triggers);
  this->scene = scene;
  ++sceneLoads;
  sceneFileName = file;
  sceneLoaded = true;
  vidman::ShadowCacheSettings cache;
  if (items.shadowCache.value != 0 && vidman::ShadowCacheFor(items.textureDetail.value, cache) &&
      InitShadowCache(*scene, true, false, static_cast<std::int32_t>(cache.levels.size())) == 0) {
    for (std::size_t n = 0; n < cache.levels.size(); ++n) {
      const vidman::ShadowCacheLevel& level = cache.levels[n];
      ReinitShadowCacheLevel(*scene, static_cast<std::int32_t>(n), level.mapSize, level.mapCount, level.nearDistance,
                             level.farDistance);
    }
    scene->shadowMapSize = cache.sceneMapSize;
  }
  ShowLoadScreen(false, kLoadBarShare);
  CreateScreenshotSound();
  return 0;
}

// The track's own folder is searched for the files its scene names.
void VidMan::AddTrackSearchPath(const std::string& sceneFile) {
  const std::size_t end = sceneFile.find_last_of('\\');
  trackFolder_ = end == std::string::npos ? std::string() : sceneFile.substr(0, end);
  if (!trackFolder_.empty()) AddSearchPath(trackFolder_.c_str(), false);
}

// The loading picture and its bar are drawn once screen text exists.
void VidMan::ShowLoadScreen(bool newPicture, float fraction) { TheLoadScreen().Show(newPicture, fraction); }

void VidMan::CreateScreenshotSound() {
  char path[256];
  std::snprintf(path, sizeof path, "%sAmbient\\screenshot.wav", config.SoundDir.c_str());
  screenshotSound = Linked<SoundService>().CreateSample(path, 1.0f, 0);
}

void VidMan::Post() {
  Entered("Post");
  frameRate.Release();
  if (screenshotSound != 0) Linked<SoundService>().DestroySample(screenshotSound);
  screenshotSound = 0;
  UnloadTrackScene();
  SetTextureReduction(0);
  if (!trackFolder_.empty()) RemoveSearchPath(trackFolder_.c_str(), false);
  trackFolder_.clear();
  clock = 0.0;
}

void VidMan::UnloadTrackScene() {
  if (scene != nullptr) {
    runtimeInstances.SceneUnloading(*scene);
    UnloadScene(engine_, scene);
  }
  scene = nullptr;
  sceneFileName.clear();
  sceneLoaded = false;
}

int VidMan::Restart() {
  Entered("Restart");
  game.SetPaused(false);
  engineSwitches.visibilityMasks[0] = vidman::ApplyVisibility(engineSwitches.visibilityMasks[0], game.sessionType);
  if (RaceStartHeld()) {
    game.SetPaused(true);
    Linked<SoundService>().PauseAll();
  }
  SetSessionClock(0.0);
  realTime = 0.0;
  frameCount = 0;
  if (frameRate.on != 0) frameRate.SetKind(frameRate.kind, ui);
  statsCycle = 0;
  SetTimeScale(kRealTime);
  detail.Reset();
  if (!started) {
    // The first start after a load: the device's copies are made afresh and
    // no particle or path strip of an earlier session lives on.
    vornGraphicsDevice& device = CurrentGraphicsDevice();
    device.ReleaseDeviceResources(true, true, false, false);
    // The device makes the loaded scenes' geometry again as it restores.
    device.RestoreDeviceResources();
    Linked<SpecialFXService>().KillAllParticles();
    Linked<AIDatabaseService>().DrawPathDebug(1, 0);
  }
  return 0;
}

// A race whose player holds the start waits, paused behind the menus, until
// the player lets it go; never in a network session, a replay or a demo.
bool VidMan::RaceStartHeld() const {
  const bool race = game.sessionType >= 10 && game.sessionType <= 13;
  return race && Linked<ReplayService>().GetState() != ReplayService::kPlaying && !autoStart.IsDemoRunning() &&
         MenuCovers() && Linked<NetCommService>().GetState() == 0 && Linked<DynManService>().PlayerStartHeld();
}

double VidMan::SessionClock() const {
  if (fixedFrameTime > 0.0 || !clockWatch) return clock;
  return clockWatch->Elapsed() + clock;
}

void VidMan::SetSessionClock(double seconds) {
  clock = seconds;
  if (!clockWatch) clockWatch = CreateEngineTimer(1);
  clockWatch->Restart();
  ResetFrameCounter(kFrameTimer);
  ResetFrameCounter(kPacingTimer);
}

double VidMan::FrameLap() {
  const double lap = EngineTimerLap(kFrameTimer);
  return fixedFrameTime > 0.0 ? fixedFrameTime : lap;
}

void VidMan::SkipElapsedTime() {
  const double lap = FrameLap();
  frameTime = frameStep = lap;
  clock += lap;
  realTime += lap;
}

void VidMan::SetTimeScale(std::int32_t kind) {
  switch (kind) {
    case kRealTime:
      timeScale = 1.0;
      break;
    case kFastTime:
      timeScale = 30.0;
      break;
    case kSlowMotion:
      timeScale = static_cast<double>(0.12f);
      break;
    default:
      break;
  }
}

bool VidMan::MenuCovers() const { return Linked<OptionsService>().monitorMode; }

bool VidMan::SessionBlocksTimeScale() const {
  return Linked<NetCommService>().GetState() != 0 || Linked<ReplayService>().GetState() == ReplayService::kPlaying;
}

void VidMan::Update() {
  if (!started) Entered("Update");
  DeveloperKeys();
  frameRate.Update(frameCount, realTime);
  TimeScaleKeys();
  if (!started) FirstFrameSetup();
  if (!MenuCovers()) PresentFrame(Items().delayVideoSwap.value);
  PauseControl();
  AdvanceClock();
  RecoverLostDevice();
  detail.Update(frameTime, Items().autoDetailFramerate.value, MenuCovers());
  detailFactor = detail.value;
}

void VidMan::DeveloperKeys() {
  if (!DeveloperCombination(Linked<HWInputService>(), kKeyF)) return;
  if (frameRate.on != 0) frameRate.SetKind(frameRate.kind == 0 ? 2 : 0, ui);
  statsCycle = (statsCycle + 1) % 4;
  CurrentGraphicsDevice().SetDebugOverlayMode(statsCycle >= 2, false);
}

void VidMan::TimeScaleKeys() {
  if (SessionBlocksTimeScale()) {
    SetTimeScale(kRealTime);
    return;
  }
  const HWInputService& input = Linked<HWInputService>();
  if (DeveloperCombination(input, kKeyG)) SetTimeScale(timeScale == 1.0 ? kSlowMotion : kRealTime);
  if (DeveloperCombination(input, kKeyT) || input.IsControlPressed(kTimeAccelerationControl))
    SetTimeScale(timeScale == 1.0 ? kFastTime : kRealTime);
}

void VidMan::FirstFrameSetup() {
  frameRate.Create(ui);
  started = true;
  frameRate.SetKind(Linked<OnScreenService>().FrameRateOption() == 1 ? 2 : 0, ui);
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  vidman::ApplyTextureFilter(device, Items().textureFilter.value);
  if (scene != nullptr) {
    scene->maxHeadlights = Items().maxHeadlights.value;
    scene->flags &= ~0x10000000u;
  }
}

void VidMan::PauseControl() {
  const bool menus = MenuCovers();
  if (!menus && Linked<HWInputService>().IsControlPressed(kPauseControl)) {
    if (Linked<NetCommService>().GetState() != 0) {
      Linked<OnScreenService>().AddMessage(textTable.Translate("A multiplayer event can not be paused"), 3,
                                           kLevelColour);
    } else {
      const bool raceStart = game.sessionType >= 10 && game.sessionType <= 13 && game.sessionPhase < 5;
      const bool instantReplay = Linked<ReplayService>().IsViewing();
      // Pausing during a race's start behind the menus, or while an instant
      // replay shows, would leave the player stuck behind them.
      if (!(raceStart && menus) && !(instantReplay && !menus)) {
        game.SetPaused(!game.paused);
        if (game.paused) {
          Linked<SoundService>().PauseAll();
        } else {
          Linked<SoundService>().ResumeAll();
        }
      }
    }
  }
  if (game.paused && !menus) Linked<OnScreenService>().AddMessage(textTable.Translate("PAUSED"), 3, kLevelColour);
}

void VidMan::AdvanceClock() {
  ++frameCount;
  const double lap = FrameLap();
  frameTime = lap;
  realTime += lap;
  const GameClockStep step = StepGameClock(lap, game.paused, timeScale, kMaxFrameStep, Linked<NetCommService>());
  frameStep = step.frameStep;
  clock += step.advance;
  if (clockWatch) clockWatch->Restart();
}

void VidMan::RecoverLostDevice() {
  if (!deviceLost) return;
  deviceLost = false;
  // The device made the scenes' geometry again while it restored.
  Linked<SpecialFXService>().KillAllParticles();
  Linked<AIDatabaseService>().DrawPathDebug(1, 0);
}

void VidMan::PresentFrame(bool noWait) {
  const std::int32_t cap = Items().maxFramerate.value;
  if (cap != 0) {
    const double lap = EngineTimerLap(kPacingTimer);
    if (cap > 0) {
      const double interval = 1.0 / cap;
      if (lap < interval) platform::SleepMilliseconds(std::min(static_cast<int>((interval - lap) * 1000.0), 1000));
    } else {
      // A millisecond sleep overshoots: yield until the interval is over.
      for (double remaining = std::min(-1.0 / cap - lap, 1.0); remaining > 0.0;
           remaining -= EngineTimerLap(kPacingTimer))
        platform::SleepMilliseconds(0);
    }
    EngineTimerLap(kPacingTimer);
  }
  InjectDeviceLoss();
  if (PresentDevice(noWait ? kNoWait : 0) == -2) {
    deviceLost = true;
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

void VidMan::SaveScreenshot() {
  if (!Linked<HWInputService>().IsControlPressed(kScreenshotControl)) return;
  PlayerFileItems& items = Items();
  SoundService& sound = Linked<SoundService>();
  if (screenshotSound != 0) sound.PlaySample(screenshotSound, {0.0f, 0.0f, 0.0f}, items.soundFXVolume.value);
  // A fresh installation has no screenshot folder yet; without it the first grab would be lost.
  if (!platform::CreateFolders(config.ScreenShotsDir))
    TRACE(1, "Cannot create the screenshot folder %s", config.ScreenShotsDir.c_str());
  const int saved = SaveSurface(nullptr, 0, 0, 0, 0, nullptr, items.screenshotFileType.value);
  if (saved == 0 && screenshotSound == 0)
    Linked<OnScreenService>().AddMessage(textTable.Translate("Screen Saved"), 3, kLevelColour);
}
