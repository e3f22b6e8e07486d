/*
 * Counts how long the main menu sits untouched and, once the configured delay is reached, starts a
 * demonstration through the linked services. CheckMainMenu drives it: in the set-up state it adds
 * up idle time and calls Start, and in the run state it steps the music and does the one-time
 * session set-up. Start saves the settings that Finish later restores, so a setting saved in one
 * belongs in the other as well. Both work on state_, whose saved values have to survive until
 * Finish reads them.
 */
#include "app/autostart.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "app/config.h"
#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/input.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/profile.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/filefinder.h"
#include "foundation/text/textutil.h"
#include "platform/clock.h"

AutoStart autoStart;

namespace {

// Indexed by the Mode values, so the order has to match the enum: ModeFromName returns the index
// it finds, and ModeName reads entry 3 for kMultiServer.
constexpr std::array<const char*, AutoStart::kModeCount> kModeNames = {
    "Off", "QuickRace", "Replay", "MultiServer", "MultiClient", "Movie",
};

// The quick-race demonstration: a short race, cameras switching every 1 to
// 15 seconds, a 3 s fade and music.
constexpr std::int32_t kDemoSettingsType = 2;
constexpr float kDemoRaceLength = 0.05f;
constexpr std::int32_t kDemoInputMode = 2;
constexpr std::int32_t kCameraSwitchMin = 1;
constexpr std::int32_t kCameraSwitchMax = 15;
constexpr float kFadeOutSeconds = 3.0f;
constexpr float kMusicFadeInSeconds = 3.0f;
constexpr float kFadeInSeconds = 0.1f;
constexpr std::int32_t kDemoDisplaySet = 1;

}  // namespace

AutoStart::AutoStart() : clock_(&platform::MonotonicSeconds) {}

std::int32_t AutoStart::ModeFromName(const char* name) {
  for (std::int32_t mode = 0; mode < kModeCount; ++mode)
    if (name != nullptr && StrIEqual(name, kModeNames[static_cast<std::size_t>(mode)])) return mode;
  return kOff;
}

const char* AutoStart::ModeName(std::int32_t mode) {
  return mode >= 0 && mode < kModeCount ? kModeNames[static_cast<std::size_t>(mode)] : kModeNames[kOff];
}

void AutoStart::SetMode(std::int32_t mode) { state_.mode = mode >= 0 && mode < kModeCount ? mode : kOff; }

void AutoStart::SetLaunchDelay(float seconds) { state_.launchDelay = seconds > 0.0f ? seconds : 0.0f; }

void AutoStart::SetServerAddress(const char* address) {
  state_.serverAddress = address != nullptr ? address : "";
}

void AutoStart::AddReplayFile(const char* name) {
  if (name != nullptr && *name != '\0') state_.replayFiles.emplace_back(name);
}

void AutoStart::SetReplayCycle(bool cycle) {
  state_.cycleReplays = cycle;
  if (!cycle) return;
  // The folder listing replaces the list, so names added earlier are dropped and names added later
  // are appended to it. Switching the flag off has already returned and keeps the list.
  state_.replayFiles.clear();
  FileFinder finder;
  finder.Search("*.Vcr", true, config.ReplayDir.c_str(), false);
  for (bool more = finder.First(); more; more = finder.Next()) AddReplayFile(finder.GetName());
}

bool AutoStart::IsDemoRunning() const {
  return state_.active && (state_.mode == kQuickRace || state_.mode == kReplay);
}

void AutoStart::Clear() {
  state_.active = false;
  state_.runSetUp = false;
  state_.idleTime = 0.0f;
  // Forgetting the last reading keeps the time spent away from the front end, such as a whole
  // session, out of the first check's idle time.
  haveLastCheck_ = false;
}

void AutoStart::SetClock(Clock clock) {
  // An empty function restores the platform clock. The last reading is dropped because two clocks
  // may count from different starts, and their difference would not be elapsed time.
  clock_ = clock ? std::move(clock) : Clock(&platform::MonotonicSeconds);
  haveLastCheck_ = false;
}

double AutoStart::TimeSinceLastCheck() {
  const double now = clock_();
  const double elapsed = haveLastCheck_ ? now - lastCheck_ : 0.0;
  lastCheck_ = now;
  haveLastCheck_ = true;
  return elapsed;
}

void AutoStart::CheckMainMenu() {
  if (state_.mode == kOff) return;
  // The clock is read before the page test, so time spent on another page is used up there and not
  // added on the return to the main menu. The clamp limits a stall: a check 8 s after the previous
  // one adds 0.5 s, and a clock that steps back adds 0.
  const double frameTime = std::clamp(TimeSinceLastCheck(), 0.0, kMaxFrameTime);

  // Without a user interface there is no page to compare, and the idle time counts regardless.
  if (Linked<AppUIService>().HasUserInterface()) {
    const char* top = Linked<AppUIService>().GetTopPageName();
    if (top == nullptr || !StrIEqual(top, kMainMenuPage)) {
      state_.idleTime = 0.0f;
      return;
    }
  }

  if (game.state == Game::kSetup) {
    const std::array<std::int32_t, 5> input = Linked<HWInputService>().PointerState();
    // Stillness means no change since the previous check, so a button held down without moving the
    // pointer still counts as idle.
    const bool still = std::equal(input.begin(), input.end(), std::begin(state_.lastInput));
    state_.idleTime = still ? state_.idleTime + static_cast<float>(frameTime) : 0.0f;
    std::copy(input.begin(), input.end(), std::begin(state_.lastInput));
    // A delay of 0 passes this test even on a check that has just reset the idle time.
    if (state_.idleTime >= state_.launchDelay) {
      Start();
      state_.idleTime = 0.0f;
    }
  } else if (game.state == Game::kRun && state_.active) {
    Linked<SoundService>().UpdateMusic(-1.0f);
    // Start clears runSetUp, so the set-up runs once per demonstration; repeating it each frame
    // would begin the fade and the music again and again.
    if (!state_.runSetUp) {
      SetUpRunning();
      state_.runSetUp = true;
    }
  }
}

void AutoStart::Start() {
  if (state_.mode == kQuickRace) {
    // Each old value is read before the demonstration's value replaces it, because Finish has no
    // other source for it.
    state_.savedNoPlayer = Linked<PlayerFileService>().GetNoPlayer();
    Linked<PlayerFileService>().SetNoPlayer(1);
    state_.savedSettingsType = Linked<PlayerFileService>().GetSettingsType();
    Linked<PlayerFileService>().SetSettingsType(kDemoSettingsType);
    Linked<OptionsService>().RequestStart();
    Linked<CamManService>().SetRandomSwitchTime(kCameraSwitchMin, kCameraSwitchMax);
    Linked<PlayerFileService>().SetCurrentRaceLength(kDemoRaceLength);
    state_.savedInputMode = Linked<HWInputService>().GetInputMode();
    Linked<HWInputService>().SetInputMode(kDemoInputMode);
    Linked<OptionsService>().StartSession();
  } else if (state_.mode == kReplay) {
    StartReplay();
  } else if (IsNetworkMode()) {
    StartNetworkWeekend();
  } else if (state_.mode == kMovie) {
    Linked<AppUIService>().GoToPage(kDemoPage, false);
  }
  state_.active = true;
  state_.runSetUp = false;
}

std::string AutoStart::ReplayPath(const std::string& name) {
  // A name with a slash of either kind is used as it is. Otherwise the two strings are simply
  // joined, so ReplayDir has to end in a separator: "Replays/" and "a.Vcr" give "Replays/a.Vcr".
  if (name.find_first_of("/\\") != std::string::npos) return name;
  return config.ReplayDir + name;
}

void AutoStart::StartReplay() {
  if (state_.replayFiles.empty()) {
    TRACE(1, "Automatic start: no replay to play (Config.ini [AUTOLAUNCH] names none with VCRFILE or VCRCYCLE)");
    return;
  }
  // The remainder wraps the list and keeps the index valid if the list has shrunk since. With
  // three files, entry 2 leaves nextReplay at 3, and the next start plays 3 % 3 = entry 0.
  const std::size_t entry = state_.nextReplay % state_.replayFiles.size();
  state_.nextReplay = entry + 1;
  const std::string path = ReplayPath(state_.replayFiles[entry]);
  TRACE(2, "Automatic start: playing the replay %s", path.c_str());
  state_.savedInputMode = Linked<HWInputService>().GetInputMode();
  Linked<ReplayService>().ChooseReplay(path);
  Linked<OptionsService>().RequestStart();
}

void AutoStart::StartNetworkWeekend() {
  if (state_.networkStarted) return;
  state_.networkStarted = true;
  const bool host = state_.mode == kMultiServer;
  NetCommService& net = Linked<NetCommService>();
  if (!host) net.OfferAutoJoinAddress(state_.serverAddress);
  // A failed attempt is not repeated, since networkStarted is already set; the menus still run the
  // weekend, with false as the outcome.
  if (!(host ? net.AutoHost() : net.AutoJoin())) {
    const char* line = host ? "Automatic start: MultiServer needs \"+host\" on the command line"
                            : "Automatic start: MultiClient needs a server address (Config.ini [AUTOLAUNCH] "
                              "IPADDRESS=host:port, or \"+connect host:port\")";
    std::fprintf(stderr, "%s\n", line);
    TRACE(1, "%s", line);
    Linked<OptionsService>().RunNetworkWeekend(host, false);
    return;
  }
  Linked<OptionsService>().RunNetworkWeekend(host, true);
}

void AutoStart::SetUpRunning() {
  if (state_.mode != kQuickRace) return;
  Linked<CamManService>().SetRandomSwitchTime(kCameraSwitchMin, kCameraSwitchMax);
  Linked<AppUIService>().SelectDisplaySet(kDemoDisplaySet);
  Linked<CamManService>().ScreenFadeOut(kFadeOutSeconds);
  if (Linked<PlayerFileService>().GetMusicVolume() > 0.0f) {
    Linked<SoundService>().StartMusic();
    Linked<SoundService>().FadeInMusic(kMusicFadeInSeconds);
  }
}

void AutoStart::Finish() {
  Linked<OptionsService>().BounceBackToMain(true);
  Linked<OptionsService>().CleanUpAfterSession();
  // Relies on active still being set. This method leaves it set; Clear is what drops it.
  if (IsDemoRunning()) Linked<AppUIService>().GoToPage(kMainMenuPage, false);
  if (!state_.active) return;

  if (state_.mode == kQuickRace) {
    Linked<HWInputService>().SetInputMode(state_.savedInputMode);
    Linked<PlayerFileService>().SetNoPlayer(state_.savedNoPlayer);
    Linked<PlayerFileService>().SetSettingsType(state_.savedSettingsType);
    Linked<CamManService>().StopRandomSwitching();
    Linked<CamManService>().ScreenFadeIn(kFadeInSeconds);
    if (Linked<PlayerFileService>().GetMusicVolume() > 0.0f) Linked<SoundService>().StopMusic();
  } else if (state_.mode == kReplay) {
    Linked<HWInputService>().SetInputMode(state_.savedInputMode);
  }
}
