// The replay manager's rules: seeking within the recorded range, naming and
// numbering the saved replays, the lap timing shown for a car, a session
// whose recording is not saved leaving the older replays alone, and the
// instant replay: its start, who may watch one, the lights and the live cars.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/game.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/racecontrol.h"
#include "app/services/input.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "camera/replay/livecar.h"
#include "camera/replay/replay.h"
#include "camera/replay/replaynumbering.h"
#include "camera/replay/timingarray.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "support/standinmodules.h"
#include "support/tempfolder.h"

namespace {

// Creates the file or overwrites it. The content is no real replay, which is enough where a test
// looks only at names and at which files exist.
void Touch(const std::string& path) { std::ofstream(path) << "replay"; }

// The range of 60 s is added or taken off: 75 becomes 15 and 5 becomes 65, and the previous time
// then takes the time asked for. A seek inside the range, a clamped one and one in an empty range
// leave the previous time at 0.
TEST(ReplaySeekTest, TimesWrapIntoTheRangeOrAreClampedDuringAnInstantReplay) {
  struct Case {
    float start;
    float end;
    bool instant;
    double seek;
    double current;
    double previous;
  };
  const Case cases[] = {
      {10.0f, 70.0f, false, 75.0, 15.0, 75.0}, {10.0f, 70.0f, false, 5.0, 65.0, 5.0},
      {10.0f, 70.0f, false, 40.0, 40.0, 0.0},  {10.0f, 70.0f, true, 75.0, 70.0, 0.0},
      {10.0f, 70.0f, true, 5.0, 10.0, 0.0},    {10.0f, 10.0f, false, 75.0, 10.0, 0.0},
      {10.0f, 70.0f, false, 1e30, 10.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seek);
    Vcr vcr;
    vcr.start = c.start;
    vcr.end = c.end;
    vcr.instantActive = c.instant;
    vcr.SeekTo(c.seek);
    // At 1e30 a double no longer changes when 60 is taken off, so wrapping by repeated subtraction
    // would never end. No exact result is asked for there, only one inside the range; the row's
    // last two values are not used.
    if (c.seek < 1e20) {
      EXPECT_DOUBLE_EQ(vcr.currentTime, c.current);
      EXPECT_DOUBLE_EQ(vcr.previousTime, c.previous);
    } else {
      EXPECT_GE(vcr.currentTime, c.start);
      EXPECT_LE(vcr.currentTime, c.end);
    }
  }
}

// The name is cut at a comma, an empty track name becomes "VCR", and slashes become underscores so
// that the file stays in the replay folder. The session adds R1 for type 10, Q1 for 5, TD for 0
// and NA for the unknown 42, unless the last argument is false.
TEST(ReplayNamingTest, SavedReplaysAreNamedByTrackAndSessionAndNumbered) {
  EXPECT_EQ(Replay::RecordingName("R\\", "", 10, true), "R\\VCR R1.Vcr");
  EXPECT_EQ(Replay::RecordingName("R\\", "Kestrel Ridge, short", 5, true), "R\\Kestrel Ridge Q1.Vcr");
  EXPECT_EQ(Replay::RecordingName("R\\", "Kestrel", 10, false), "R\\Kestrel.Vcr");
  EXPECT_EQ(Replay::RecordingName("R\\", "Kestrel", 42, true), "R\\Kestrel NA.Vcr");
  EXPECT_EQ(Replay::RecordingName("R\\", "../up/Kestrel", 0, true), "R\\.._up_Kestrel TD.Vcr");

  TempFolder folder;
  Touch(folder / "Track R1 3.Vcr");
  Touch(folder / "Track R1 7.Vcr");
  Touch(folder / "Track R1.Vcr");
  // The new number is one above the highest found, 7 + 1 = 8, and gaps are not filled. With a
  // limit of 2 the replays 7 and 8 stay and 3 is deleted.
  EXPECT_EQ(NumberReplayFile(folder / "Track R1.Vcr", 2), folder / "Track R1 8.Vcr");
  EXPECT_FALSE(std::filesystem::exists(folder / "Track R1 3.Vcr"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Track R1 7.Vcr"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Track R1 8.Vcr"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Track R1.Vcr"));

  // A replay that is not there cannot be numbered: it keeps its name and
  // nothing older goes.
  EXPECT_EQ(NumberReplayFile(folder / "Track R1.Vcr", 1), folder / "Track R1.Vcr");
  EXPECT_TRUE(std::filesystem::exists(folder / "Track R1 7.Vcr"));
}

TEST(ReplayTimingTest, TheTimingShownFollowsTheLapEntries) {
  // Builds the payload that LapPayload lays down for a file: two floats, then a code with the kind
  // in the top two bits and the lap in the other 14. Kind 2 of lap 3 is 2 * 16384 + 3 = 32771.
  auto entry = [](int kind, int lap, float a, float b) {
    VehicleMessage m;
    m.WriteFloat(0, a);
    m.WriteFloat(4, b);
    m.WriteU16(8, static_cast<std::uint16_t>((kind << 14) | lap));
    return m;
  };
  // Three entries of one lap that ends at 195 after 95 s, so it began at 100. The first float is
  // the time into the lap, the second the session time at which it was reached.
  TimingArray timing;
  EXPECT_EQ(timing.At(10.0f).lapNumber, -1.0f);
  timing.Add(entry(1, 3, 30.0f, 130.0f));
  timing.Add(entry(2, 3, 62.0f, 162.0f));
  timing.Add(entry(0, 3, 95.0f, 195.0f));
  struct Case {
    float c;
    TimingValues expected;
  };
  // The values come from the first entry after the time asked for. At 170 that is the lap's end: 8
  // s since the entry at 162, a sector of 95 - 62 = 33 s, and 170 - 100 = 70 s into the lap. At
  // 140 it is the entry of kind 2, whose 40 and 62 s both count from the start of the lap. After
  // 195 no entry is left and the defaults come back.
  const Case cases[] = {
      {170.0f, {0.0f, 4.0f, 8.0f, 33.0f, 70.0f, 95.0f}},
      {140.0f, {2.0f, 4.0f, 40.0f, 62.0f, 40.0f, 95.0f}},
      {300.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    const TimingValues v = timing.At(c.c);
    EXPECT_EQ(v.sectorKind, c.expected.sectorKind);
    EXPECT_EQ(v.lapNumber, c.expected.lapNumber);
    EXPECT_EQ(v.sectorElapsed, c.expected.sectorElapsed);
    EXPECT_EQ(v.sectorTime, c.expected.sectorTime);
    EXPECT_EQ(v.lapElapsed, c.expected.lapElapsed);
    EXPECT_EQ(v.lapTime, c.expected.lapTime);
  }
  // A session taken again from an earlier time replaces what it passes.
  timing.Add(entry(1, 3, 31.0f, 131.0f));
  // The entry at 131 removes those at 162 and 195, which lie after it, and keeps the one at 130.
  // Entries thus stay in order of session time.
  ASSERT_EQ(timing.Entries().size(), 2u);
  EXPECT_EQ(timing.Entries().back().a, 31.0f);
}

// A clock that moves only when a test moves it. The frame of 0.25 s is exact in binary, so adding
// it up gives whole times without rounding and the tests can compare them for equality.
class ClockAt : public VidManService {
 public:
  double SessionClock() const override { return clock; }
  double FrameTime() const override { return frame; }
  double clock = 0.0;
  double frame = 0.25;
};

// What the instant replay asks of the other modules, in order.
using Calls = std::vector<std::string>;

// Writes to the same list as LightsLog, so that the order of calls across both modules can be
// checked. The fixed active camera 7 makes it visible later that the camera in use before the
// replay is selected again.
class CamerasLog : public CamManService {
 public:
  explicit CamerasLog(Calls& calls) : calls_(calls) {}
  std::int32_t SetCameraMode(std::int32_t mode, bool /*cycle*/) override {
    calls_.push_back("camera mode " + std::to_string(mode));
    return 0;
  }
  void ScreenFadeOut(float) override { calls_.push_back("fade out"); }
  void ScreenFadeIn(float) override { calls_.push_back("fade in"); }
  std::int32_t ActiveCamera() const override { return 7; }
  void SelectCamera(std::int32_t camera) override { calls_.push_back("camera " + std::to_string(camera)); }

 private:
  Calls& calls_;
};

class LightsLog : public StewardService {
 public:
  explicit LightsLog(Calls& calls) : calls_(calls) {}
  void ShowLights(const std::int32_t (&states)[4]) override {
    // A negative first state stands for no recorded lights, the value that SavedLights goes back
    // to after a replay. Such calls are left out of the list.
    if (states[0] >= 0)
      calls_.push_back("lights " + std::to_string(states[0]) + std::to_string(states[1]) + std::to_string(states[2]) +
                       std::to_string(states[3]));
  }
  void ShowLiveLights() override { calls_.push_back("live lights"); }

 private:
  Calls& calls_;
};

// A session recorded up to a time, into which instant replays are asked.
class InstantReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is shared by the whole test program, so the folder is put back in
    // TearDown.
    savedDir_ = config.ReplayDir;
    config.ReplayDir = folder.folder();
    settings.recordReplays.value = 1;
    // The length in seconds that a replay reaches back from the clock: asked at 120 it starts at
    // 40, asked at 20 it starts at 0.
    settings.instantReplayLength.value = 80;
    game.sessionType = 10;
    game.paused = false;
    replay.Init();
    replay.Restart();
    ASSERT_EQ(replay.GetState(), ReplayService::kRecording);
  }
  void TearDown() override {
    // Called here rather than left to destruction, because the links are members declared after
    // the replay and are gone by the time the replay itself is destroyed.
    replay.Exit();
    game.paused = false;
    config.ReplayDir = savedDir_;
  }
  // Goes on from the present clock. The last update comes one frame before t, and the clock is
  // left at t itself.
  void RecordUntil(double t) {
    for (; clock.clock < t; clock.clock += clock.frame) replay.Update();
  }
  // One frame of the session around the instant replay's steps.
  void Frame() {
    // The session's clock stands still while the game is paused, although the replay is still
    // updated. A pause left on would therefore freeze the session.
    if (!game.paused) clock.clock += clock.frame;
    replay.Update();
    replay.UpdateInstantReplay();
    // While a replay is viewed the state is playing only between UpdateInstantReplay and
    // EndInstantReplayFrame. The session's own Update at the start of the next frame must find it
    // recording again, so the order of these calls matters.
    EXPECT_EQ(replay.GetState(), replay.IsViewing() ? ReplayService::kPlaying : ReplayService::kRecording);
    replay.EndInstantReplayFrame();
    EXPECT_EQ(replay.GetState(), ReplayService::kRecording);
  }

  TempFolder folder;
  PlayerFileItems settings;
  ClockAt clock;
  StatefulNetComm net;
  OptionsService options;
  Calls calls;
  CamerasLog cameras{calls};
  LightsLog lights{calls};
  Replay replay;

 private:
  // Declared after the services they refer to: members are destroyed in reverse order, so each
  // link goes before its service does.
  LinkRegistration<PlayerFileItems> settingsLink_{settings};
  LinkRegistration<VidManService> clockLink_{clock};
  LinkRegistration<NetCommService> netLink_{net};
  LinkRegistration<OptionsService> optionsLink_{options};
  LinkRegistration<CamManService> camerasLink_{cameras};
  LinkRegistration<StewardService> lightsLink_{lights};
  std::string savedDir_;
};

TEST_F(InstantReplayTest, EarlyInTheSessionItStartsAtZeroAndLeavesByItselfAtTheClock) {
  RecordUntil(20.0);
  // The request only notes the wish; the replay starts in CheckInstantReplayRequest, which may
  // also refuse it.
  replay.RequestInstantReplay();
  replay.CheckInstantReplayRequest();
  ASSERT_TRUE(replay.IsViewing());
  EXPECT_EQ(replay.InstantReplayTime(), 0.0);
  EXPECT_TRUE(game.paused);
  EXPECT_EQ(calls, (Calls{"fade out"}));

  // The closing screen holds the picture at the session's time, then the
  // replay runs from its start at the normal speed.
  for (int n = 0; n < 3; ++n) Frame();
  EXPECT_EQ(replay.GetVcr().currentTime, 20.0);
  EXPECT_EQ(calls.back(), "camera mode 10");
  Frame();
  EXPECT_DOUBLE_EQ(replay.InstantReplayTime(), 0.25);
  // From 0 to 20 s takes 80 frames of 0.25 s, and the closing screen some more. The limit of 200
  // lets the test fail instead of hanging if the replay does not leave by itself.
  for (int n = 0; n < 200 && replay.IsViewing(); ++n) Frame();
  EXPECT_FALSE(replay.IsViewing());
  EXPECT_FALSE(game.paused);
  EXPECT_EQ(clock.clock, 20.0) << "the session waited behind the closed screen";
  EXPECT_EQ(calls, (Calls{"fade out", "camera mode 10", "fade in", "camera 7", "live lights"}));
}

TEST_F(InstantReplayTest, OnlineOnlyThePlayerAtTheMonitorMayWatchOne) {
  RecordUntil(120.0);
  // State 3 puts the player online. The refused request is also cleared, so it cannot start a
  // replay later on.
  net.state = 3;
  replay.RequestInstantReplay();
  replay.CheckInstantReplayRequest();
  EXPECT_FALSE(replay.IsViewing());
  EXPECT_FALSE(replay.InstantReplayRequested());
  EXPECT_TRUE(calls.empty());

  // At the monitor it starts at once, without pausing or closing the screen.
  options.monitorMode = true;
  replay.RequestInstantReplay();
  replay.CheckInstantReplayRequest();
  ASSERT_TRUE(replay.IsViewing());
  // 120 s on the clock less the length of 80 s. There is no closing screen to wait for, so the
  // first frame already moves the time on by 0.25.
  EXPECT_DOUBLE_EQ(replay.InstantReplayTime(), 40.0);
  EXPECT_FALSE(game.paused);
  EXPECT_EQ(calls, (Calls{"camera mode 10"}));
  Frame();
  EXPECT_DOUBLE_EQ(replay.InstantReplayTime(), 40.25);
}

TEST_F(InstantReplayTest, RecordedLightsAreShownAndTheLiveOnesComeBackAfterwards) {
  RecordUntil(30.0);
  options.monitorMode = true;
  replay.RequestInstantReplay();
  replay.CheckInstantReplayRequest();
  ASSERT_TRUE(replay.IsViewing());
  Frame();
  const std::int32_t recorded[4] = {2, 1, 0, 1};
  // Stands in for a light record met during playback. The states are stored first and reach the
  // lights with the next frame, hence the Frame call before the check.
  replay.StoreLightRecord(recorded);
  Frame();
  EXPECT_EQ(calls.back(), "lights 2101");
  replay.ExitInstantReplay();
  replay.CompleteExit();
  EXPECT_FALSE(replay.IsViewing());
  EXPECT_EQ(calls.back(), "live lights");
  for (std::int32_t state : replay.SavedLights()) EXPECT_EQ(state, -1);
}

// Gives a name for the instant replay's control alone, so a hint that asked for another control
// would find no binding.
class BoundInput : public HWInputService {
 public:
  std::string ControlBindingName(std::int32_t control) const override {
    return control == Replay::kInstantReplayControl ? binding : "";
  }
  std::string binding = "R";
};

// Joins text, level and colour into one string, so that a single comparison covers all three; the
// 3 in the expected lines is the level.
class ConsoleLog : public OnScreenService {
 public:
  void AddMessage(const char* text, std::int32_t level, std::uint32_t colour) override {
    lines.push_back(std::string(text) + " " + std::to_string(level) + " " + std::to_string(colour));
  }
  std::vector<std::string> lines;
};

// Once a session, and not online, the console names the instant replay's
// key when the session records.
TEST_F(InstantReplayTest, TheHintNamesTheKeyOnceASessionAndNotOnline) {
  BoundInput input;
  ConsoleLog console;
  LinkRegistration<HWInputService> inputLink{input};
  LinkRegistration<OnScreenService> consoleLink{console};
  struct Case {
    const char* what;
    std::int32_t netState;
    std::string binding;
    std::vector<std::string> lines;
  };
  const std::string colour = std::to_string(Replay::kHintColour);
  // The key's name is cut to 63 characters, as the name of 90 shows. Without a binding there is no
  // hint at all.
  const Case cases[] = {
      {"a key", 0, "R", {"Instant Replay: R 3 " + colour}},
      {"online", 3, "R", {}},
      {"no binding", 0, "", {}},
      {"a long name", 0, std::string(90, 'k'), {"Instant Replay: " + std::string(63, 'k') + " 3 " + colour}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ending the session and starting another lets the hint appear again for each case. The two
    // calls that follow must still give one line at most.
    replay.Post();
    replay.Init();
    replay.Restart();
    ASSERT_EQ(replay.GetState(), ReplayService::kRecording);
    console.lines.clear();
    net.state = c.netState;
    input.binding = c.binding;
    replay.ShowInstantReplayHint();
    replay.ShowInstantReplayHint();
    EXPECT_EQ(console.lines, c.lines);
  }
  // Nothing while the session is not recorded.
  replay.Post();
  // Both settings have to be off, since recording hotlaps alone is enough to make a session
  // record. The state is offline with a key bound, so that the missing recording is the only thing
  // left to hold the hint back.
  settings.recordReplays.value = 0;
  settings.recordHotlaps.value = 0;
  replay.Init();
  net.state = 0;
  input.binding = "R";
  console.lines.clear();
  replay.ShowInstantReplayHint();
  EXPECT_TRUE(console.lines.empty());
}

TEST(LiveCarTest, ACarShownFromTheReplayIsGivenBackExactly) {
  DynMan dynMan;
  Slot& car = *dynMan.GetSlot(3);
  Slot& other = *dynMan.GetSlot(4);
  car.entry.controlKind = 1;
  car.vehicle.position = {10.5f, 1.25f, -300.125f};
  car.vehicle.angles = {0.01f, 1.2f, -0.02f};
  car.vehicle.worldVelocity = {40.0f, 0.1f, -3.0f};
  car.vehicle.engineSpeed = 812.5f;
  car.vehicle.gear = 4;
  car.vehicle.wheels[2].spin = 99.0f;
  other.vehicle.position = {-50.0f, 2.0f, 80.0f};
  other.vehicle.worldVelocity = {-10.0f, 0.0f, 5.0f};
  other.vehicle.gear = 2;
  VehicleMessage recorded;
  // The recorded state is taken from another car with different values. Applying a car's own state
  // would change little and could hide a value that is not given back.
  other.PackStateMessage(recorded, 12.0f);

  struct Values {
    Vector3 position;
    Vector3 angles;
    Vector3 velocity;
    float engineSpeed;
    std::int32_t gear;
    float spin;
    float rotation;
  };
  const Vehicle& v = car.vehicle;
  // The values are copied now because v refers to the car itself and follows it through the
  // takeover.
  const Values before{v.position, v.angles, v.worldVelocity, v.engineSpeed, v.gear, v.wheels[2].spin, v.wheels[0].rotation};
  LiveCar live;
  TakeOverLiveCar(car, live);
  EXPECT_EQ(car.ControlKind(), 3);
  ASSERT_TRUE(car.ApplyStateMessage(recorded, 12.0));
  // Checks that the replay's state really reached the car; without this the comparisons below
  // would also pass if nothing had been applied.
  EXPECT_NE(car.vehicle.position.x, before.position.x);
  GiveBackLiveCar(car, live);
  // The car had control kind 1 before and 3 while the replay drove it. The comparisons are exact,
  // since the values should be put back as they were and not rebuilt from a packed message.
  EXPECT_EQ(car.ControlKind(), 1);
  EXPECT_EQ(car.vehicle.position.x, before.position.x);
  EXPECT_EQ(car.vehicle.position.z, before.position.z);
  EXPECT_EQ(car.vehicle.angles.y, before.angles.y);
  EXPECT_EQ(car.vehicle.worldVelocity.x, before.velocity.x);
  EXPECT_EQ(car.vehicle.engineSpeed, before.engineSpeed);
  EXPECT_EQ(car.vehicle.gear, before.gear);
  EXPECT_EQ(car.vehicle.wheels[2].spin, before.spin);
  EXPECT_EQ(car.vehicle.wheels[0].rotation, before.rotation);
}

TEST(ReplayModuleTest, ASessionWithNothingSavedLeavesTheOlderReplays) {
  TempFolder folder;
  const std::string savedDir = config.ReplayDir;
  config.ReplayDir = folder.folder();
  PlayerFileItems settings;
  // With replays off and hotlaps on the session is still recorded, but its recording is not meant
  // to be kept.
  settings.recordReplays.value = 0;
  settings.recordHotlaps.value = 1;
  settings.numberTrackReplays.value = 1;
  LinkRegistration<PlayerFileItems> settingsLink{settings};
  ClockAt clock;
  LinkRegistration<VidManService> clockLink{clock};
  game.sessionType = 10;
  // Belongs to the same numbered series as the session's "VCR R1.Vcr". With the limit of 1 set
  // above, numbering a new replay would delete it.
  Touch(folder / "VCR R1 3.Vcr");
  {
    // The inner scope destroys the replay before the folder is looked at, so files it still held
    // open or removes at its end are not counted.
    Replay replay;
    replay.Init();
    ASSERT_EQ(replay.GetState(), ReplayService::kRecording);
    replay.Restart();
    ASSERT_EQ(replay.GetState(), ReplayService::kRecording);
    EXPECT_EQ(replay.GetVcr().OutputFileName(), folder.folder() + "VCR R1.Vcr");
    for (clock.clock = 0.0; clock.clock < 20.0; clock.clock += 0.5) replay.Update();
    replay.SaveSessionReplay(false);
    EXPECT_EQ(replay.GetState(), ReplayService::kOff);
    replay.Exit();
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "VCR R1 3.Vcr"));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 1u) << "neither a new replay nor the recording's temporary file is left";
  config.ReplayDir = savedDir;
}

}  // namespace
