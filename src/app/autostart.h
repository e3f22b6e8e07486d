#pragma once
// Attract mode: if nobody touches the main menu (pointer included) for the
// configured time, a demo starts. Config.ini's [AUTOLAUNCH] Mode and
// LaunchTime choose which and when, e.g. an AI-driven quick race with
// rotating cameras and music, or a movie page. The menu module
// drives it: Clear before its front-end loop, CheckMainMenu once per pass and
// once per frame, Finish when a key ends the demonstration. Main thread only;
// everything it changes goes through the linked modules (Linked<...>()).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AutoStart {
 public:
  enum Mode : std::int32_t {
    kOff = 0,
    kQuickRace = 1,
    kReplay = 2,
    kMultiServer = 3,
    kMultiClient = 4,
    kMovie = 5,
  };
  static constexpr std::int32_t kModeCount = 6;
  static constexpr float kDefaultLaunchDelay = 600.0f;
  // The most one check adds to the idle time.
  static constexpr double kMaxFrameTime = 0.5;
  static constexpr const char* kMainMenuPage = "MAIN MENU";
  static constexpr const char* kDemoPage = "DEMO_PAGE";

  // Seconds from a fixed start that never go back; measures the time between
  // checks. Tests give their own.
  using Clock = std::function<double()>;

  AutoStart();

  // The mode of a name (case ignored); kOff for an unknown or null name.
  static std::int32_t ModeFromName(const char* name);
  // The name of a mode; "Off" for values outside the table.
  static const char* ModeName(std::int32_t mode);

  // Values outside the table give kOff.
  void SetMode(std::int32_t mode);
  std::int32_t GetMode() const { return state_.mode; }
  // Idle time in seconds before the demo; negative or NaN means 0, i.e. the
  // first idle check already launches it.
  void SetLaunchDelay(float seconds);
  float GetLaunchDelay() const { return state_.launchDelay; }
  void SetServerAddress(const char* address);
  const std::string& ServerAddress() const { return state_.serverAddress; }
  // Appends a copy of the name to the replay list (nothing for null or "").
  // A name without a folder is taken from the configuration's ReplayDir.
  void AddReplayFile(const char* name);
  // The path a replay start plays for a list entry.
  static std::string ReplayPath(const std::string& name);
  const std::vector<std::string>& ReplayFiles() const { return state_.replayFiles; }
  // Stores the flag; when set, the replay list becomes every ".Vcr" file of
  // the configuration's ReplayDir and its sub-folders.
  void SetReplayCycle(bool cycle);
  bool GetReplayCycle() const { return state_.cycleReplays; }

  bool IsActive() const { return state_.active; }
  // Whether the mode starts a network session (host or client), which the
  // automatic start begins itself.
  bool IsNetworkMode() const { return state_.mode == kMultiServer || state_.mode == kMultiClient; }
  // True while a quick-race or replay demo runs; the replay recorder then
  // stays idle and the HUD panels are hidden.
  bool IsDemoRunning() const;
  float IdleTime() const { return state_.idleTime; }

  // Not active, not set up, idle time 0 (each time the front end starts).
  void Clear();
  // The per-pass check: counts the idle time on the main menu page and starts
  // the demonstration when it reaches the delay; while the demonstration's
  // session runs, steps the music and sets the session up once.
  void CheckMainMenu();
  // Ends a demonstration: back to the main menu, and the player file, input
  // mode, cameras, fade and music as they were before a quick race.
  void Finish();

  void SetClock(Clock clock);

 private:
  struct State {
    // Pointer x, y and left, middle and right button states at the last check.
    std::int32_t lastInput[5] = {};
    bool active = false;
    bool runSetUp = false;
    float launchDelay = kDefaultLaunchDelay;
    float idleTime = 0.0f;
    std::int32_t mode = kOff;
    bool cycleReplays = false;
    std::string serverAddress;
    std::vector<std::string> replayFiles;
    // The entry of replayFiles the next replay start plays (the list cycles).
    std::size_t nextReplay = 0;
    std::int32_t savedNoPlayer = 0;
    std::int32_t savedSettingsType = 0;
    std::int32_t savedInputMode = 1;
    // A network start is made once: the session it began ends the program.
    bool networkStarted = false;
  };

  void Start();
  // Hands the next replay of the list to the replay module and asks the
  // menus to start its session.
  void StartReplay();
  // Hosts or joins through the network session's automatic start (the
  // command line's "+host" or "+connect"), and has the menus run the
  // weekend in place of the multiplayer pages.
  void StartNetworkWeekend();
  void SetUpRunning();
  // Seconds since the previous check (0 for the first one after Clear).
  double TimeSinceLastCheck();

  State state_;
  Clock clock_;
  double lastCheck_ = 0.0;
  bool haveLastCheck_ = false;
};

extern AutoStart autoStart;
