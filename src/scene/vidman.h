#pragma once
// The video manager: owns the engine and the game window, the video mode and
// the user-interface area, the game clock with its time scale and pause,
// frame pacing and presenting, the detail factor, screenshots and the frame
// counter.
#include <cstdint>
#include <memory>
#include <string>

#include "app/services/scene.h"
#include "foundation/engine/enginetimer.h"
#include "scene/detailfactor.h"
#include "scene/frameratedisplay.h"
#include "scene/runtimeinstances.h"
#include "scene/uiarea.h"

class Engine;
struct Scene;
struct VideoDriver;
namespace platform {
class WindowSystem;
}

class VidMan final : public VidManService {
 public:
  enum TimeScaleKind { kRealTime = 0, kFastTime = 1, kSlowMotion = 2 };
  // The game controls the video manager reads.
  static constexpr std::int32_t kPauseControl = 28;
  static constexpr std::int32_t kScreenshotControl = 71;
  static constexpr std::int32_t kTimeAccelerationControl = 72;
  // The present flag that asks not to wait.
  static constexpr std::uint32_t kNoWait = 8;
  static constexpr double kMaxFrameStep = 0.5;

  VidMan() : VidManService("VidMan") {}

  // Starts the engine (the OpenGL device when there is a window system, the
  // null device otherwise or when GL is missing), checks the configured
  // adapter and mode, opens the window in that mode; 1 on failure.
  int Enter() override;
  // Releases the device's resources, closes the window and shuts the engine
  // down.
  void Exit() override;
  int Setup() override;
  // Engine settings from the player file, then the chosen track's scene (none
  // chosen: nothing); 1 when it cannot be loaded.
  int Init() override;
  // Session end: lets go of the track scene, the frame-rate text and the
  // sample played for screenshots.
  void Post() override;
  // Clock, counters, time scale and detail back to a session's start.
  int Restart() override;
  // The frame: developer keys, time scale, the present, pause, the clock and
  // the detail factor.
  void Update() override;
  // Waits out "Max Framerate", then presents (noWait: do not wait for the
  // card to finish); a lost device is handled by the next Update.
  void PresentFrame(bool noWait) override;
  // The clock plus the real time since the last Update (with a fixed frame
  // time, the clock alone).
  double SessionClock() const override;
  void SetSessionClock(double seconds) override;
  // The simulated step of the frame (0 while paused, at most kMaxFrameStep).
  double FrameTime() const override { return frameStep; }
  double RealFrameTime() const override { return frameTime; }
  void SelectDisplayDriver(int n) override;
  int GetColourDepth() const override { return GetCurrentModeBitDepth(); }

  // The engine's load-progress callback while the track loads: the
  // loading screen (a new picture when asked, the bar at the fraction).
  static void ShowLoadScreen(bool newPicture, float fraction);
  // Plays a movie full screen until it ends (forever with loop) or the
  // control (131: any key; negative: none) is pressed count times, or the
  // program is asked to quit; false when it cannot be opened.
  bool PlayBinkFile(const char* path, std::int32_t control, bool loop, std::int32_t count);
  // Shows a picture for the seconds, faded in from black (skippable: a key
  // ends it early); false when the picture cannot be loaded.
  bool ShowSplashScreen(const char* name, float seconds, bool skippable);
  // Adds the time spent away (in the menus) to the clocks.
  void SkipElapsedTime();
  // kRealTime 1.0, kFastTime 30.0, kSlowMotion 0.12; anything else nothing.
  void SetTimeScale(std::int32_t kind);
  // On a press of the screenshot control: the screen into an image file.
  void SaveScreenshot() override;
  double CurrentDetailFactor() const override { return detailFactor; }

  std::int32_t GetDriverCount() const;
  std::int32_t GetModeCount() const;
  void GetModeInfo(std::int32_t n, std::int32_t& w, std::int32_t& h, std::int32_t& format,
                   std::int32_t& refresh) const;
  std::int32_t GetModeBitDepth(std::int32_t n) const;
  std::int32_t GetCurrentModeBitDepth() const;
  // The mode's index in the selected driver, trying the other drivers too
  // (the one that has it stays selected); -1 when none has it.
  std::int32_t FindVideoMode(std::int32_t w, std::int32_t h, std::int32_t format, std::int32_t refresh);
  // Starts the selected driver in the chosen mode; 1 on failure.
  int InitVideoDriver();
  // Chooses the mode and the user-interface area; 1 when no driver has it.
  int SetVideoMode(std::int32_t w, std::int32_t h, std::int32_t format, std::int32_t refresh);

  // The scene file of the loaded track (the career keys its track
  // statistics by it); "" while none is loaded.
  const std::string& LoadedSceneFile() const { return sceneFileName; }
  // The loaded track scene; null while none is loaded.
  const Scene* TrackScene() const { return scene; }
  const UserInterfaceArea& UiArea() const { return ui; }

  VideoDriver* displayDriver = nullptr;
  std::int32_t driverIndex = 0;
  bool started = false;
  bool deviceLost = false;
  std::int32_t screenshotSound = 0;
  std::int32_t modeIndex = 0;
  std::int32_t width = 800;
  std::int32_t height = 600;
  std::int32_t pixelFormat = 6;
  std::int32_t refreshRate = 0;
  float detailFactor = 1.0f;
  DetailFactor detail;
  double timeScale = 1.0;
  std::int32_t frameCount = 0;
  std::int32_t statsCycle = 0;
  std::string sceneFileName;
  Scene* scene = nullptr;
  // Counts the track scenes loaded: what was found in one scene is not
  // looked for in the next, even at the same address.
  std::uint32_t sceneLoads = 0;
  // What the scene engine made in the loaded scene while a session ran.
  RuntimeInstances runtimeInstances;
  double frameTime = 0.0;
  double frameStep = 0.0;
  double clock = 0.0;
  std::unique_ptr<EngineTimer> clockWatch;
  FrameRateDisplay frameRate;

 private:
  int StartEngine(bool hardware);
  // The render module, whose gamma ramps the full-screen presentations fade.
  static RenderService& RenderModule();
  int OpenVideo(bool hardware);
  void CheckConfiguredDisplay();
  void ChooseVideoMode(std::int32_t& w, std::int32_t& h, std::int32_t& format, std::int32_t& refresh);
  void ApplyUserInterfaceArea();
  void ClearBothBuffers();
  void ApplyEngineSettings();
  void CreateScreenshotSound();
  void UnloadTrackScene();
  void AddTrackSearchPath(const std::string& sceneFile);
  void DeveloperKeys();
  void TimeScaleKeys();
  void FirstFrameSetup();
  void PauseControl();
  void AdvanceClock();
  void RecoverLostDevice();
  void InjectDeviceLoss();
  bool MenuCovers() const;
  bool RaceStartHeld() const;
  bool SessionBlocksTimeScale() const;
  // The frame's real time: the frame timer's lap, or the fixed frame time.
  double FrameLap();

  Engine* engine_ = nullptr;
  UserInterfaceArea ui;
  int deviceResets_ = 0;
  bool lossInjected_ = false;
  std::string trackFolder_;
};
