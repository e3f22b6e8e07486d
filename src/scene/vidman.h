#pragma once
// The video manager: owns the engine, the game window (and, once the scene
// engine exists, the frame time and the presentation).
#include <cstdint>
#include <string>

#include "app/services/scene.h"

class Engine;
struct Scene;
namespace platform {
class WindowSystem;
}

class VidMan final : public VidManService {
 public:
  VidMan() : VidManService("VidMan") {}

  // Starts the engine and creates the game window; 1 when either fails.
  // With a window system the engine starts on the OpenGL device and switches
  // to the video mode once the window exists; without GL (or without a
  // window system) the session runs on the null device.
  int Enter() override;
  // Closes the window and shuts the engine down.
  void Exit() override;
  // Loads the chosen track's scene file (none chosen: nothing); 1 when it
  // cannot be loaded.
  int Init() override;
  // Unloads the track's scene.
  void Post() override;
  // The session clock starts at 0.
  int Restart() override;
  // Advances the session clock by the frame's time (or the fixed frame time)
  // times the time scale, at most kMaxFrameStep, and not while the game is
  // paused; then presents the frame.
  void Update() override;
  // Presents through the device (wait false: do not wait); notes a reset.
  void PresentFrame(bool wait) override;
  double SessionClock() const override { return sessionClock_; }
  double FrameTime() const override { return frameTime_; }
  void SetSessionClock(double seconds) override { sessionClock_ = seconds; }

  static constexpr double kMaxFrameStep = 0.5;
  double timeScale = 1.0;

  // The scene file of the loaded track (the career keys its track
  // statistics by it); "" while none is loaded.
  const std::string& LoadedSceneFile() const { return loadedSceneFile_; }
  // The loaded track scene; null while none is loaded.
  const Scene* TrackScene() const { return scene_; }

  static constexpr int kDefaultWidth = 1024;
  static constexpr int kDefaultHeight = 768;
  // The present flag that asks not to wait.
  static constexpr std::uint32_t kNoWait = 8;

 private:
  void UnloadTrackScene();
  int StartEngine(bool hardware);
  int SwitchVideoMode(platform::WindowSystem& windows);
  void InjectDeviceLoss();

  Engine* engine_ = nullptr;
  Scene* scene_ = nullptr;
  std::string loadedSceneFile_;
  double sessionClock_ = 0.0;
  double frameTime_ = 0.0;
  double lastFrame_ = -1.0;
  int deviceResets_ = 0;
  bool lossInjected_ = false;
};
