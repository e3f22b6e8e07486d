/*
 * Drives the automatic start of a demonstration through fake modules and a hand-set clock, so that
 * minutes of idle front end pass at once. The fakes either append a line to one shared CallLog,
 * where the order of calls matters, or keep a value to be read back. A test picks mode and delay
 * with BeginFrontEnd, steps `now` through passes of CheckMainMenu until the start happens, then
 * may set game.state to kRun for the demonstration itself and call Finish for its end. The objects
 * autoStart, game and config outlive a test, so what is changed in them is put back.
 */
#include "app/autostart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/input.h"
#include "app/services/menus.h"
#include "app/services/profile.h"
#include "foundation/base/link.h"
#include "tempfolder.h"

namespace {

// Every call the automatic start makes into the modules, in order.
using CallLog = std::vector<std::string>;

class FakeInput : public HWInputService {
 public:
  explicit FakeInput(CallLog& log) : HWInputService("HWInput"), log_(log) {}
  std::array<std::int32_t, 5> PointerState() const override { return pointer; }
  std::int32_t GetInputMode() const override { return inputMode; }
  // Stores the mode as well as logging it, so a test can check both the value left at the end and
  // its place among the other calls.
  void SetInputMode(std::int32_t mode) override {
    inputMode = mode;
    log_.push_back("input mode " + std::to_string(mode));
  }
  // The order is x, y, left, middle, right; the pointer test changes one entry at a time by this
  // index.
  std::array<std::int32_t, 5> pointer{400, 300, 0, 0, 0};
  std::int32_t inputMode = 5;

 private:
  CallLog& log_;
};

// Takes no log: its settings are checked by the value they end with, not by their place in the
// sequence.
class FakePlayerFile : public PlayerFileService {
 public:
  FakePlayerFile() : PlayerFileService("PlayerFile") {}
  std::int32_t GetNoPlayer() const override { return noPlayer; }
  void SetNoPlayer(std::int32_t value) override { noPlayer = value; }
  std::int32_t GetSettingsType() const override { return settingsType; }
  void SetSettingsType(std::int32_t type) override { settingsType = type; }
  void SetCurrentRaceLength(float length) override { raceLength = length; }
  float GetMusicVolume() const override { return musicVolume; }
  std::int32_t noPlayer = 0;
  std::int32_t settingsType = 4;
  float raceLength = 1.0f;
  float musicVolume = 0.8f;
};

class FakeCameras : public CamManService {
 public:
  explicit FakeCameras(CallLog& log) : log_(log) {}
  void SetRandomSwitchTime(std::int32_t minimum, std::int32_t maximum) override {
    log_.push_back("cameras random " + std::to_string(minimum) + "-" + std::to_string(maximum));
  }
  void StopRandomSwitching() override { log_.push_back("cameras fixed"); }
  // std::to_string prints a float with six decimals, which is why the expected lines read "fade
  // out 3.000000".
  void ScreenFadeOut(float seconds) override { log_.push_back("fade out " + std::to_string(seconds)); }
  void ScreenFadeIn(float seconds) override { log_.push_back("fade in " + std::to_string(seconds)); }

 private:
  CallLog& log_;
};

class FakeSound : public SoundService {
 public:
  explicit FakeSound(CallLog& log) : SoundService("Sound"), log_(log) {}
  // Counted instead of logged, because it arrives on every frame of a demonstration and would bury
  // the one-time calls in the log.
  void UpdateMusic(float seconds) override {
    ++musicUpdates;
    lastStep = seconds;
  }
  void StartMusic() override { log_.push_back("music start"); }
  void FadeInMusic(float seconds) override { log_.push_back("music fade in " + std::to_string(seconds)); }
  void StopMusic() override { log_.push_back("music stop"); }
  int musicUpdates = 0;
  float lastStep = 0.0f;

 private:
  CallLog& log_;
};

class FakeOptions : public OptionsService {
 public:
  explicit FakeOptions(CallLog& log) : OptionsService("Options"), log_(log) {}
  void StartSession() override { log_.push_back("start session"); }
  void RequestStart() override { log_.push_back("start request"); }
  void BounceBackToMain(bool flag) override { log_.push_back(std::string("bounce ") + (flag ? "1" : "0")); }
  void CleanUpAfterSession() override { log_.push_back("clean up"); }

 private:
  CallLog& log_;
};

class FakeUserInterface : public AppUIService {
 public:
  explicit FakeUserInterface(CallLog& log) : log_(log) {}
  bool HasUserInterface() const override { return exists; }
  const char* GetTopPageName() const override { return topPage; }
  // The second argument is ignored and success is reported for any name, so only the page name
  // reaches the log.
  int GoToPage(const char* name, bool) override {
    log_.push_back(std::string("page ") + name);
    return 1;
  }
  void SelectDisplaySet(std::int32_t entry) override {
    log_.push_back("display set " + std::to_string(entry));
  }
  bool exists = true;
  const char* topPage = "MAIN MENU";

 private:
  CallLog& log_;
};

// Each test gets a fresh autoStart, a front end in the kSetup state and a clock that moves only
// when the test changes `now`.
class AutoStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedState_ = game.state;
    game.state = Game::kSetup;
    autoStart = AutoStart();
    autoStart.SetClock([this] { return now; });
  }
  void TearDown() override {
    // The clock set in SetUp captures this fixture, so autoStart must be replaced before the
    // fixture is destroyed; otherwise it would keep a dangling pointer.
    autoStart = AutoStart();
    game.state = savedState_;
  }

  // Front-end passes of `step` seconds each until `until` seconds have passed.
  void RunFrontEnd(double until, double step) {
    // The small allowance keeps the last pass when adding up the steps has left `now` a rounding
    // error above `until`.
    while (now + step <= until + 1e-9) {
      now += step;
      autoStart.CheckMainMenu();
    }
  }
  // Seconds since the front end started at which the demonstration began, or
  // -1 when it did not begin by `limit`.
  double StartTime(double limit, double step) {
    while (now + step <= limit + 1e-9) {
      now += step;
      autoStart.CheckMainMenu();
      if (autoStart.IsActive()) return now;
    }
    return -1.0;
  }
  // The delay counts from the first pass made here, at the current `now`. With a delay of zero
  // that pass already starts the demonstration, and its log lines are cleared along with the rest,
  // so a test that wants them must call Clear and CheckMainMenu itself.
  void BeginFrontEnd(std::int32_t mode, float delay) {
    autoStart.SetMode(mode);
    autoStart.SetLaunchDelay(delay);
    autoStart.Clear();
    autoStart.CheckMainMenu();  // the first pass sees the pointer and counts no time
    log.clear();
  }

  // Must stay declared before the fakes, which hold a reference to it.
  CallLog log;
  FakeInput input{log};
  FakePlayerFile playerFile;
  FakeCameras cameras{log};
  FakeSound sound{log};
  FakeOptions options{log};
  FakeUserInterface ui{log};
  double now = 1000.0;

 private:
  // Declared after the fakes, so the registrations are undone first and no link is left naming a
  // destroyed fake.
  LinkRegistration<HWInputService> inputLink_{input};
  LinkRegistration<PlayerFileService> playerFileLink_{playerFile};
  LinkRegistration<CamManService> camerasLink_{cameras};
  LinkRegistration<SoundService> soundLink_{sound};
  LinkRegistration<OptionsService> optionsLink_{options};
  LinkRegistration<AppUIService> uiLink_{ui};
  std::int32_t savedState_ = Game::kEnter;
};

// The first pass is at 1000 s, so 1059.75 s gives 59.75 s of idle time, still short of the delay,
// and the next quarter second reaches 60. The start takes the idle time back to zero. Steps of
// 0.25 s are exact in binary, so no rounding blurs the limit.
TEST_F(AutoStartTest, StillPointerStartsTheQuickRaceAfterTheDelay) {
  BeginFrontEnd(AutoStart::kQuickRace, 60.0f);
  RunFrontEnd(1059.75, 0.25);
  EXPECT_FALSE(autoStart.IsActive());
  EXPECT_FLOAT_EQ(autoStart.IdleTime(), 59.75f);
  EXPECT_TRUE(log.empty());

  RunFrontEnd(1060.0, 0.25);
  EXPECT_TRUE(autoStart.IsActive());
  EXPECT_TRUE(autoStart.IsDemoRunning());
  EXPECT_EQ(autoStart.IdleTime(), 0.0f);
  const CallLog expected = {"start request", "cameras random 1-15", "input mode 2", "start session"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(playerFile.noPlayer, 1);
  EXPECT_EQ(playerFile.settingsType, 2);
  EXPECT_FLOAT_EQ(playerFile.raceLength, 0.05f);
}

// The change made after the pass at 1058.5 s is noticed by the one at 1059 s, which restarts the
// count; 60 s more give 1119 s. Without the restart the demonstration would begin at 1060 s.
TEST_F(AutoStartTest, PointerActivityRestartsTheCount) {
  struct Case {
    const char* what;
    int index;  // which of x, y, left, middle, right changes
  };
  const Case cases[] = {
      {"move x", 0}, {"move y", 1}, {"left button", 2}, {"middle button", 3}, {"right button", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    now = 1000.0;
    input.pointer = {400, 300, 0, 0, 0};
    BeginFrontEnd(AutoStart::kQuickRace, 60.0f);
    RunFrontEnd(1058.5, 0.5);
    input.pointer[static_cast<std::size_t>(c.index)] += 1;  // the pass at 59 s sees it
    EXPECT_DOUBLE_EQ(StartTime(1200.0, 0.5), 1119.0);
  }
}

// Passes 3 s apart count 0.5 s each, so a delay of 10 s needs 20 of them and the start falls at
// 1060 s. A single long stall therefore cannot use up the delay.
TEST_F(AutoStartTest, IdleTimeGrowsAtMostHalfASecondAPass) {
  BeginFrontEnd(AutoStart::kQuickRace, 10.0f);
  EXPECT_DOUBLE_EQ(StartTime(2000.0, 3.0), 1000.0 + 20 * 3.0);  // 20 passes of 0.5 s
  // A clock that goes back counts nothing.
  BeginFrontEnd(AutoStart::kQuickRace, 10.0f);
  now -= 50.0;
  autoStart.CheckMainMenu();
  EXPECT_EQ(autoStart.IdleTime(), 0.0f);
}

// The page name is compared without regard to case, and a missing name does not count. When there
// is no user interface at all, the name is not consulted and time counts whatever it says.
TEST_F(AutoStartTest, OnlyTheMainMenuPageCounts) {
  struct Case {
    bool exists;
    const char* topPage;
    bool counts;
  };
  const Case cases[] = {
      {true, "MAIN MENU", true}, {true, "Main Menu", true}, {true, "OPTIONS", false},
      {true, nullptr, false},    {false, nullptr, true},    {false, "OPTIONS", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topPage != nullptr ? c.topPage : "(no page)");
    ui.exists = c.exists;
    ui.topPage = c.topPage;
    BeginFrontEnd(AutoStart::kQuickRace, 60.0f);
    RunFrontEnd(now + 10.0, 0.5);
    // Twenty passes of 0.5 s add up to exactly 10, so equality can be asked of the floats.
    EXPECT_EQ(autoStart.IdleTime(), c.counts ? 10.0f : 0.0f);
  }
  // Leaving the page resets the count.
  ui.exists = true;
  ui.topPage = "MAIN MENU";
  BeginFrontEnd(AutoStart::kQuickRace, 60.0f);
  RunFrontEnd(now + 30.0, 0.5);
  ui.topPage = "PLAYER";
  // One pass on another page is enough to drop the 30 s gathered so far; the full 60 s then run
  // from `back`, not the 30 s that were left.
  RunFrontEnd(now + 0.5, 0.5);
  ui.topPage = "MAIN MENU";
  const double back = now;
  EXPECT_DOUBLE_EQ(StartTime(back + 100.0, 0.5) - back, 60.0);
}

// Mode kOff wins over a delay of zero: no start comes and not even idle time is gathered. In
// replay mode the same delay is met on the first pass after Clear, when no time has yet been
// counted.
TEST_F(AutoStartTest, OffNeverStartsAndDelayZeroStartsAtOnce) {
  BeginFrontEnd(AutoStart::kOff, 0.0f);
  RunFrontEnd(now + 100.0, 0.5);
  EXPECT_FALSE(autoStart.IsActive());
  EXPECT_EQ(autoStart.IdleTime(), 0.0f);

  autoStart.SetMode(AutoStart::kReplay);
  autoStart.SetLaunchDelay(0.0f);
  autoStart.Clear();
  autoStart.CheckMainMenu();
  EXPECT_TRUE(autoStart.IsActive());
  EXPECT_TRUE(autoStart.IsDemoRunning());
  // No replay file has been added here; with files in the list a start also logs "start request",
  // as the replay list test shows.
  EXPECT_TRUE(log.empty());  // a replay start only marks itself active
}

// The values before the start (input mode 5, noPlayer 0, settings type 4) all differ from those
// the quick race sets (2, 1 and 2), so a value that was not restored would show.
TEST_F(AutoStartTest, RunningDemonstrationIsSetUpOnceAndFinishRestoresEverything) {
  input.inputMode = 5;
  playerFile.noPlayer = 0;
  playerFile.settingsType = 4;
  BeginFrontEnd(AutoStart::kQuickRace, 1.0f);
  RunFrontEnd(now + 1.0, 0.5);
  ASSERT_TRUE(autoStart.IsActive());
  log.clear();

  game.state = Game::kRun;
  // Three frames, but the set-up calls appear in the log once; only the music update repeats, each
  // time with a step of -1.
  for (int frame = 0; frame < 3; ++frame) {
    now += 0.016;
    autoStart.CheckMainMenu();
  }
  const CallLog setUp = {"cameras random 1-15", "display set 1", "fade out 3.000000", "music start",
                         "music fade in 3.000000"};
  EXPECT_EQ(log, setUp);
  EXPECT_EQ(sound.musicUpdates, 3);
  EXPECT_EQ(sound.lastStep, -1.0f);
  log.clear();

  game.state = Game::kPost;  // a key ended the session
  autoStart.Finish();
  const CallLog finish = {"bounce 1",      "clean up",         "page MAIN MENU", "input mode 5",
                          "cameras fixed", "fade in 0.100000", "music stop"};
  EXPECT_EQ(log, finish);
  EXPECT_EQ(input.inputMode, 5);
  EXPECT_EQ(playerFile.noPlayer, 0);
  EXPECT_EQ(playerFile.settingsType, 4);
  EXPECT_TRUE(autoStart.IsActive());  // until the front end clears it
  autoStart.Clear();
  EXPECT_FALSE(autoStart.IsActive());
}

// With the volume at zero, no logged call may contain "music". UpdateMusic writes no log line, so
// this covers starting, fading and stopping only.
TEST_F(AutoStartTest, SilentMusicIsNeitherStartedNorStopped) {
  playerFile.musicVolume = 0.0f;
  BeginFrontEnd(AutoStart::kQuickRace, 1.0f);
  RunFrontEnd(now + 1.0, 0.5);
  ASSERT_TRUE(autoStart.IsActive());
  game.state = Game::kRun;
  autoStart.CheckMainMenu();
  autoStart.Finish();
  for (const std::string& call : log) EXPECT_EQ(call.find("music"), std::string::npos) << call;
}

// A movie is active without being a running demonstration, so Finish has no input mode, cameras,
// fade or music to restore and makes just the two calls that return to the menus.
TEST_F(AutoStartTest, MovieShowsTheDemoPage) {
  BeginFrontEnd(AutoStart::kMovie, 1.0f);
  RunFrontEnd(now + 1.0, 0.5);
  EXPECT_TRUE(autoStart.IsActive());
  EXPECT_FALSE(autoStart.IsDemoRunning());
  EXPECT_EQ(log, CallLog{"page DEMO_PAGE"});
  log.clear();
  autoStart.Finish();
  EXPECT_EQ(log, (CallLog{"bounce 1", "clean up"}));
}

// Choosing a mode is not a start: without a pass that begins the demonstration, Finish must leave
// input, cameras and music alone.
TEST_F(AutoStartTest, FinishWithoutDemonstrationOnlyBouncesBack) {
  autoStart.SetMode(AutoStart::kQuickRace);
  autoStart.Finish();
  EXPECT_EQ(log, (CallLog{"bounce 1", "clean up"}));
}

// Names match in any letter case; unknown, empty and null ones give 0, which is off. Numbers
// outside the known modes are named "Off" and stored as kOff, and a negative delay becomes zero.
TEST_F(AutoStartTest, ModeNames) {
  struct Case {
    const char* name;
    std::int32_t mode;
  };
  const Case cases[] = {
      {"Off", 0},         {"QuickRace", 1}, {"quickrace", 1}, {"REPLAY", 2}, {"MultiServer", 3},
      {"multiclient", 4}, {"Movie", 5},     {"Demo", 0},      {"", 0},       {nullptr, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(AutoStart::ModeFromName(c.name), c.mode) << (c.name ? c.name : "null");
  for (std::int32_t mode = 0; mode < AutoStart::kModeCount; ++mode)
    EXPECT_EQ(AutoStart::ModeFromName(AutoStart::ModeName(mode)), mode);
  EXPECT_STREQ(AutoStart::ModeName(6), "Off");
  EXPECT_STREQ(AutoStart::ModeName(-1), "Off");
  autoStart.SetMode(9);
  EXPECT_EQ(autoStart.GetMode(), AutoStart::kOff);
  autoStart.SetLaunchDelay(-5.0f);
  EXPECT_EQ(autoStart.GetLaunchDelay(), 0.0f);
}

// The replay module's side of a replay start: the file each start chose.
class FakeReplay : public ReplayService {
 public:
  void ChooseReplay(const std::string& fileName) override { chosen.push_back(fileName); }
  std::vector<std::string> chosen;
};

// The position in the list survives Clear, so successive starts choose first, second, first, and
// the fourth chooses the second file again.
TEST_F(AutoStartTest, ReplayStartsPlayTheListInTurnAndAskForTheSession) {
  FakeReplay replay;
  LinkRegistration<ReplayService> replayLink{replay};
  const std::string savedReplayDir = config.ReplayDir;
  config.ReplayDir = "Replays/";
  autoStart.AddReplayFile("first.Vcr");
  autoStart.AddReplayFile("Elsewhere/second.Vcr");
  input.inputMode = 4;
  for (int start = 0; start < 3; ++start) {
    BeginFrontEnd(AutoStart::kReplay, 0.0f);
    ASSERT_TRUE(autoStart.IsDemoRunning());
  }
  // A name without a folder lies in the replay folder; the list cycles.
  EXPECT_EQ(replay.chosen, (std::vector<std::string>{"Replays/first.Vcr", "Elsewhere/second.Vcr", "Replays/first.Vcr"}));
  // Every start asks the menus to begin its session.
  autoStart.Clear();
  // BeginFrontEnd empties the log after its pass, so the start request can be seen only by making
  // the fourth start by hand.
  log.clear();
  autoStart.CheckMainMenu();
  EXPECT_EQ(log, (CallLog{"start request"}));
  EXPECT_EQ(replay.chosen.back(), "Elsewhere/second.Vcr");

  // Ending the demonstration gives the input mode back.
  input.inputMode = 2;
  autoStart.Finish();
  EXPECT_EQ(input.inputMode, 4);
  config.ReplayDir = savedReplayDir;
}

// The folder is searched with its subfolders, and the extension matches in any letter case: a.Vcr,
// b.vcr and Old/c.VCR are taken, notes.txt is not.
TEST_F(AutoStartTest, ReplayCycleCollectsTheReplayFolder) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "Replays/Old");
  WriteWholeFile(folder / "Replays/a.Vcr", "");
  WriteWholeFile(folder / "Replays/b.vcr", "");
  WriteWholeFile(folder / "Replays/notes.txt", "");
  WriteWholeFile(folder / "Replays/Old/c.VCR", "");
  const std::string savedReplayDir = config.ReplayDir;
  config.SetReplayDir((folder / "Replays").c_str());

  autoStart.AddReplayFile("named.Vcr");
  autoStart.AddReplayFile("");
  autoStart.AddReplayFile(nullptr);
  EXPECT_EQ(autoStart.ReplayFiles().size(), 1u);
  // Switching the cycle on makes the folder's files the list; the file named earlier is no longer
  // in it.
  autoStart.SetReplayCycle(true);
  EXPECT_TRUE(autoStart.GetReplayCycle());
  std::vector<std::string> names;
  // Only the last path component is compared, as the temporary folder differs from run to run. A
  // path without a separator would be kept whole, because npos + 1 is 0. The names are sorted
  // because their order in the list is not part of the check.
  for (const std::string& path : autoStart.ReplayFiles())
    names.push_back(path.substr(path.find_last_of("/\\") + 1));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.Vcr", "b.vcr", "c.VCR"}));
  config.ReplayDir = savedReplayDir;
}

}  // namespace
