// The video manager's game clock, time scale, pause, pacing, detail factor,
// user-interface area and setting tables, driven through a hand-set clock
// (no test sleeps).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/services/input.h"
#include "app/services/scene.h"
#include "app/services/vehicles.h"
#include "foundation/base/link.h"
#include "foundation/engine/enginetimer.h"
#include "foundation/engine/loadprogress.h"
#include "foundation/files/searchpaths.h"
#include "foundation/engine/scenerecords.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/detailfactor.h"
#include "scene/frameratedisplay.h"
#include "scene/uiarea.h"
#include "scene/vidman.h"
#include "scene/vidmantables.h"
#include "standinmodules.h"
#include "tempfolder.h"

namespace {

constexpr std::int32_t kLeftCtrl = 0x1D;
constexpr std::int32_t kKeyG = 0x22;
constexpr std::int32_t kKeyT = 0x14;

// Keys and controls the test presses for one frame.
class PressedInput : public HWInputService {
 public:
  bool KeyboardActive() const override { return true; }
  bool IsKeyDown(std::int32_t code) const override { return held.count(code) != 0; }
  bool IsKeyPressed(std::int32_t code) const override { return keys.count(code) != 0; }
  bool IsControlPressed(std::int32_t control) const override { return controls.count(control) != 0; }
  // `held` answers IsKeyDown and `keys` answers IsKeyPressed, so a modifier can be down while
  // another key is newly pressed. Frame replaces all three sets, so a press lasts for one Update.
  std::set<std::int32_t> held, keys, controls;
};

class VidManTest : public ::testing::Test {
 protected:
  // The members, VidMan among them, are already built when this body runs. The manual clock goes
  // in before the timers are created, and Restart comes last, with clock, timers and service links
  // in place.
  VidManTest() {
    platform::InstallManualClock(&manualClock);
    CreateEngineTimers();
    game.paused = false;
    vidMan.Restart();
  }
  // The body runs before the members are destroyed, so the platform gives up its pointer to
  // manualClock while that object still exists.
  ~VidManTest() override {
    FreeEngineTimers();
    platform::InstallManualClock(nullptr);
    game.paused = false;
  }

  // One frame of the given real length, with what is pressed in it.
  void Frame(double seconds, std::set<std::int32_t> keys = {}, std::set<std::int32_t> controls = {}) {
    // The clock moves before Update, so Update sees the whole length of this frame.
    manualClock.seconds += seconds;
    // Ctrl is down only in frames that press a key. This has to read `keys` before the next line
    // moves it away.
    input.held = keys.empty() ? std::set<std::int32_t>{} : std::set<std::int32_t>{kLeftCtrl};
    input.keys = std::move(keys);
    input.controls = std::move(controls);
    vidMan.Update();
  }

  platform::ManualClock manualClock;
  PlayerFileItems items;
  PressedInput input;
  CountingSound sound;
  StatefulNetComm netComm;
  OptionsService options;
  LinkRegistration<PlayerFileItems> itemsLink{items};
  LinkRegistration<HWInputService> inputLink{input};
  LinkRegistration<SoundService> soundLink{sound};
  LinkRegistration<NetCommService> netLink{netComm};
  LinkRegistration<OptionsService> optionsLink{options};
  // Declared last, so it is built after the links and destroyed before them and before the
  // services they point to.
  VidMan vidMan;
};

TEST_F(VidManTest, TheClockFollowsTheFrameTimeScaleAndPause) {
  struct Case {
    const char* name;
    std::int32_t scaleKind;
    bool paused;
    // All three are in seconds: the real length of the frame, how far SessionClock moves, and what
    // FrameTime reports.
    double frame;
    double clockAdvance;
    double step;
  };
  // Fast time multiplies by 30, so a 0.1 s frame would give 3.0 s and is cut to 0.5 for clock and
  // step alike. In real time only the step is cut: 2.0 s pass on the clock, 0.5 in the step. Slow
  // motion turns 0.1 s into about 0.012.
  const Case cases[] = {
      {"a long frame advances the clock fully, the step is limited", VidMan::kRealTime, false, 2.0, 2.0, 0.5},
      {"fast time: both limited", VidMan::kFastTime, false, 0.1, 0.5, 0.5},
      {"slow motion", VidMan::kSlowMotion, false, 0.1, 0.1 * static_cast<double>(0.12f), 0.1 * 0.12f},
      {"paused: the clock holds", VidMan::kRealTime, true, 0.1, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vidMan.SetTimeScale(c.scaleKind);
    game.paused = c.paused;
    // The cases share one VidMan whose clocks keep running, so each case compares differences and
    // not totals.
    const double clock = vidMan.SessionClock();
    const double realTime = vidMan.realTime;
    const std::int32_t frames = vidMan.frameCount;
    Frame(c.frame);
    EXPECT_NEAR(vidMan.SessionClock() - clock, c.clockAdvance, 1e-6);
    EXPECT_NEAR(vidMan.FrameTime(), c.step, 1e-6);
    // Real time takes the unscaled frame, and both it and the frame count go on during a pause.
    EXPECT_NEAR(vidMan.realTime - realTime, c.frame, 1e-6);
    EXPECT_EQ(vidMan.frameCount, frames + 1);
  }
  // Between frames the clock reads on in real time; a fixed frame time keeps
  // it where the last frame left it.
  game.paused = false;
  vidMan.SetTimeScale(VidMan::kRealTime);
  const double clock = vidMan.SessionClock();
  // Time passes here without an Update, so the change has to come from SessionClock itself.
  manualClock.seconds += 0.25;
  EXPECT_NEAR(vidMan.SessionClock() - clock, 0.25, 1e-6);
  // A fixed frame time overrides the measured one: the 0.25 s read above no longer counts, and the
  // 1.0 s frame below steps by 0.01.
  vidMan.fixedFrameTime = 0.01;
  EXPECT_NEAR(vidMan.SessionClock(), vidMan.clock, 1e-12);
  Frame(1.0);
  EXPECT_NEAR(vidMan.FrameTime(), 0.01, 1e-12);
}

// Looks through the list from the front for an entry whose path equals `folder`; an empty list
// gives false.
bool Searched(const char* folder) {
  ItemList<SearchPathEntry>& paths = SearchPathList(false);
  for (std::int32_t n = 0; n < paths.Count(); ++n)
    if (paths.SeekItem(n)->path == folder) return true;
  return false;
}

// The session's track is loaded with the flags the graphics options make:
// the static cull tree always, the cache's report skip, no shadow bits while
// nothing draws shadows; its folder is searched while it is loaded.
TEST_F(VidManTest, InitLoadsTheTrackWithItsFlagsAndFolder) {
  TempFolder folder;
  const std::string previous = platform::WorkingFolder();
  // The scene path set below is relative, so it is found only from inside the temporary folder.
  ASSERT_TRUE(platform::ChangeWorkingFolder(folder.path()));
  std::filesystem::create_directories(folder / "Tracks/Ridge");
  WriteWholeFile(folder / "Tracks/Ridge/Ridge.scn", "VIEW=MAINVIEW\n{\n  FOV=(77.0, 62.0)\n}\n");
  ASSERT_TRUE(items.sceneFile.Set("Tracks\\Ridge\\Ridge.scn"));
  // Shadows are asked for on purpose: with a setting of 0 the check for no shadow bits below would
  // prove nothing.
  items.shadows.value = 3;
  items.shadowCache.value = 1;
  items.textureDetail.value = 2;

  ASSERT_EQ(vidMan.Init(), 0);
  const Scene* scene = vidMan.TrackScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_NE(scene->flags & Scene::kStaticCullTree, 0u);
  EXPECT_NE(scene->flags & Scene::kNoReport, 0u);
  EXPECT_EQ(scene->flags & Scene::kAnyShadows, 0u);
  EXPECT_EQ(scene->shadowMapSize, 256);
  // loadProgress is global, so Init must not leave a callback in it once the load is over.
  EXPECT_EQ(loadProgress.callback, nullptr);
  EXPECT_TRUE(Searched("TRACKS\\RIDGE"));

  // Post undoes both effects of Init, the scene and its search folder. The `scene` pointer taken
  // above is not used after this call.
  vidMan.Post();
  EXPECT_EQ(vidMan.TrackScene(), nullptr);
  EXPECT_FALSE(Searched("TRACKS\\RIDGE"));
  // Goes back before `folder` is destroyed at the end of the scope, so the process does not stand
  // in a folder being removed.
  platform::ChangeWorkingFolder(previous);
}

TEST_F(VidManTest, DeveloperKeysAndTheTimeControlToggleTheTimeScale) {
  constexpr std::int32_t kTimeControl = VidMan::kTimeAccelerationControl;
  struct Case {
    const char* name;
    // One inner set for each frame. `controls` is read with the same index as `keys`, so both need
    // the same length, with an empty set where nothing is pressed.
    std::vector<std::set<std::int32_t>> keys;
    std::vector<std::set<std::int32_t>> controls;
    int netState;
    double scale;
  };
  // Ctrl+T leads to fast time only from real time; from slow motion it goes back to 1.0, not on to
  // 30.
  const Case cases[] = {
      {"Ctrl+G: slow motion", {{kKeyG}}, {{}}, 0, static_cast<double>(0.12f)},
      {"Ctrl+G twice: real time again", {{kKeyG}, {kKeyG}}, {{}, {}}, 0, 1.0},
      {"Ctrl+T: fast time", {{kKeyT}}, {{}}, 0, 30.0},
      {"Ctrl+T from slow motion: real time", {{kKeyG}, {kKeyT}}, {{}, {}}, 0, 1.0},
      {"the time acceleration control", {{}}, {{kTimeControl}}, 0, 30.0},
      {"a network session keeps real time", {{kKeyT}}, {{}}, 3, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scale carries over from the case before, so each one starts again from real time.
    vidMan.SetTimeScale(VidMan::kRealTime);
    netComm.state = c.netState;
    for (std::size_t i = 0; i < c.keys.size(); ++i) Frame(0.01, c.keys[i], c.controls[i]);
    // Exact equality holds because the expected value is 0.12f widened to double, about
    // 0.119999997; a plain 0.12 would not match.
    EXPECT_EQ(vidMan.timeScale, c.scale);
  }
}

TEST_F(VidManTest, ThePauseControlPausesOutsideNetworkSessions) {
  Frame(0.01, {}, {VidMan::kPauseControl});
  EXPECT_TRUE(game.paused);
  EXPECT_EQ(sound.pauses, 1);
  Frame(0.01, {}, {VidMan::kPauseControl});
  EXPECT_FALSE(game.paused);
  EXPECT_EQ(sound.resumes, 1);
  netComm.state = 3;
  Frame(0.01, {}, {VidMan::kPauseControl});
  EXPECT_FALSE(game.paused);
  // The network state goes back to 0 first, so that only the monitor mode can be what refuses the
  // pause below.
  netComm.state = 0;
  options.monitorMode = true;
  Frame(0.01, {}, {VidMan::kPauseControl});
  EXPECT_FALSE(game.paused);
}

class HeldStartDynMan : public DynManService {
 public:
  bool PlayerStartHeld() const override { return held; }
  bool held = true;
};

// A race whose player holds the start begins paused behind the menus; any
// one condition missing lets it run.
TEST_F(VidManTest, AHeldRaceStartBeginsPausedBehindTheMenus) {
  struct Case {
    const char* name;
    std::int32_t sessionType;
    bool menus;
    int netState;
    int replayState;
    bool held;
    bool paused;
  };
  // The first two rows pause at both ends of the race types, 10 and 13. Each later row changes a
  // single condition of the first, so a failure points to that condition.
  const Case cases[] = {
      {"held race behind the menus", 10, true, 0, ReplayService::kOff, true, true},
      {"the last race type", 13, true, 0, ReplayService::kOff, true, true},
      {"a practice session", 5, true, 0, ReplayService::kOff, true, false},
      {"no menu over the race", 10, false, 0, ReplayService::kOff, true, false},
      {"a network session", 10, true, 3, ReplayService::kOff, true, false},
      {"a replay playing", 10, true, 0, ReplayService::kPlaying, true, false},
      {"the start not held", 10, true, 0, ReplayService::kOff, false, false},
  };
  HeldStartDynMan dynMan;
  StatefulReplay replay;
  LinkRegistration<DynManService> dynManLink{dynMan};
  LinkRegistration<ReplayService> replayLink{replay};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.sessionType = c.sessionType;
    options.monitorMode = c.menus;
    netComm.state = c.netState;
    replay.state = c.replayState;
    dynMan.held = c.held;
    // The counter adds up over the cases, so only its growth is compared. The second case starts
    // while still paused by the first and must count a pause of its own.
    const int pauses = sound.pauses;
    // Restart makes the decision, so every condition is set before it. It also has to clear an old
    // pause: the practice case follows a paused one.
    vidMan.Restart();
    EXPECT_EQ(game.paused, c.paused);
    EXPECT_EQ(sound.pauses - pauses, c.paused ? 1 : 0);
  }
  // The fixture puts back only `paused`; the session type would otherwise stay at 10 for later
  // tests.
  game.sessionType = 1;
}

TEST_F(VidManTest, MaxFramerateSleepsOrYieldsToTheCap) {
  struct Case {
    std::int32_t cap;
    std::vector<int> sleeps;
    double interval;  // from one present to the next, the 5 ms frame included
  };
  // Each yield moves the manual clock by 1 ms; without that, waiting by yields would never reach
  // the cap's interval.
  manualClock.yieldSeconds = 0.001;
  // At 60 a frame lasts 16.67 ms. After 5 ms of work 11.67 remain, slept as 11 whole ms, which
  // makes 16. A negative cap yields instead: 11 yields reach only 16 ms, so a twelfth is needed
  // and the interval is 17.
  const Case cases[] = {
      {0, {}, 0.005},
      {60, {11}, 0.016},
      {-60, std::vector<int>(12, 0), 0.017},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    items.maxFramerate.Set(c.cap);
    // This first present sets the moment the next is measured from; its own waits are cleared from
    // the record.
    vidMan.PresentFrame(false);
    manualClock.sleeps.clear();
    const double start = manualClock.seconds;
    manualClock.seconds += 0.005;
    vidMan.PresentFrame(false);
    EXPECT_EQ(manualClock.sleeps, c.sleeps);
    EXPECT_NEAR(manualClock.seconds - start, c.interval, 1e-9);
  }
}

TEST(UserInterfaceAreaTest, WideScreensGetAPillarBoxOrTheMiddleThird) {
  struct Case {
    std::int32_t width, height;
    bool widescreenUI;
    UserInterfaceArea area;
  };
  // A pillar box is 4:3 and centred: 1080 * 4 / 3 = 1440, and (2580 - 1440) / 2 = 570. At 5760 the
  // middle third is used whatever widescreenUI says. A screen narrower than 4:3 keeps its full
  // width.
  const Case cases[] = {
      {2580, 1080, false, {570, 0, 1440, 1080, true}},    // 2.39:1
      {2580, 1080, true, {0, 0, 2580, 1080, false}},
      {5760, 1080, false, {1920, 0, 1920, 1080, true}},   // three screens
      {5760, 1080, true, {1920, 0, 1920, 1080, true}},
      {1280, 1024, false, {0, 0, 1280, 1024, false}},     // 1.25
      {1920, 1080, false, {240, 0, 1440, 1080, true}},
      {1920, 1080, true, {0, 0, 1920, 1080, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.widescreenUI ? " wide" : ""));
    const UserInterfaceArea area = ComputeUserInterfaceArea(c.width, c.height, c.widescreenUI);
    EXPECT_EQ(area.x, c.area.x);
    EXPECT_EQ(area.y, c.area.y);
    EXPECT_EQ(area.width, c.area.width);
    EXPECT_EQ(area.height, c.area.height);
    EXPECT_EQ(area.narrow, c.area.narrow);
  }
}

TEST(DetailFactorTest, SlowFramesShedDetailOnlyWithATargetRate) {
  struct Case {
    const char* name;
    std::int32_t rate;
    double frame;
    bool menus;
    float after;  // after 200 frames
  };
  // A frame of 0.05 s is 20 a second against a target of 60, so detail falls; 1/40 s beats a
  // target of 30.
  const Case cases[] = {
      {"no target keeps full detail", 0, 0.1, false, 1.0f},
      {"frames at the target keep full detail", 30, 1.0 / 40, false, 1.0f},
      {"slow frames go down to half", 60, 0.05, false, 0.5f},
      {"menus keep full detail", 60, 0.05, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DetailFactor detail;
    for (int frame = 0; frame < 200; ++frame) detail.Update(c.frame, c.rate, c.menus);
    // Detail is shed only while it lies more than 0.05 above the target.
    EXPECT_NEAR(detail.value, c.after, 0.05f);
    // With the tolerance above this allows 0.5 to 0.55 for the slow case, and never less than
    // half.
    EXPECT_GE(detail.value, c.after);
  }
  // Quick frames win the detail back.
  DetailFactor detail;
  for (int frame = 0; frame < 200; ++frame) detail.Update(0.05, 60, false);
  // 0.005 s is 200 frames a second, well above the target. Detail must end at exactly 1.0, so it
  // may not climb past full.
  for (int frame = 0; frame < 5000; ++frame) detail.Update(0.005, 60, false);
  EXPECT_FLOAT_EQ(detail.value, 1.0f);
}

TEST(VidManTablesTest, SettingsBecomeEngineWords) {
  struct VisibilityCase {
    std::int32_t sessionType;
    std::uint32_t before, after;
  };
  // Starting from all ones shows the bits a session type clears, starting from zero the bits it
  // sets. Type 0 clears 0x40, type 4 sets 0x1180, and type 14 clears 0x1C0 while setting nothing.
  for (const VisibilityCase& c : {VisibilityCase{0, 0xFFFFFFFFu, 0xFFFFFFBFu}, {4, 0x0u, 0x1180u},
                                  {5, 0x0u, 0x1140u}, {8, 0xFFFFFFFFu, 0xFFFFFF7Fu}, {9, 0x0u, 0xC0u},
                                  {10, 0xFFFFFFFFu, 0xFFFFFEFFu}, {13, 0x0u, 0x10C0u}, {14, 0xFFFFFFFFu, 0xFFFFFE3Fu},
                                  {14, 0x0u, 0x0u}}) {
    EXPECT_EQ(vidman::ApplyVisibility(c.before, c.sessionType), c.after) << c.sessionType;
  }

  struct LoadCase {
    vidman::SceneLoadOptions options;
    std::uint32_t flags;
  };
  // 0x8000 is in every result. Shadow settings 1 to 4 add 0x10000, 0x20000, 0x30000 and 0x70000; 7
  // and -1 add none. In the last row the four switches together add 0xE00200.
  const LoadCase loads[] = {
      {{0, false, false, false, false}, 0x8000},  {{1, false, false, false, false}, 0x18000},
      {{2, false, false, false, false}, 0x28000}, {{3, false, false, false, false}, 0x38000},
      {{4, false, false, false, false}, 0x78000}, {{7, false, false, false, false}, 0x8000},
      {{-1, true, true, true, true}, 0xE08200},
  };
  for (const LoadCase& c : loads) EXPECT_EQ(vidman::SceneLoadFlags(c.options), c.flags) << c.options.shadows;

  struct DetailCase {
    std::int32_t trackDetail;
    std::uint32_t flags;
  };
  // Settings outside 1 to 3 give the same word as 0.
  for (const DetailCase& c : {DetailCase{0, 0x10}, {1, 0xC}, {2, 0xE}, {3, 0xF}, {9, 0x10}, {-1, 0x10}})
    EXPECT_EQ(vidman::DetailFlags(c.trackDetail), c.flags) << c.trackDetail;

  vidman::ShadowCacheSettings cache;
  ASSERT_TRUE(vidman::ShadowCacheFor(2, cache));
  EXPECT_EQ(cache.levels[0].mapSize, 512);
  EXPECT_EQ(cache.levels[3].mapCount, 128);
  EXPECT_EQ(cache.levels[3].farDistance, 5000.0f);
  EXPECT_EQ(cache.sceneMapSize, 256);
  EXPECT_FALSE(vidman::ShadowCacheFor(4, cache));

  for (const auto& [filter, level] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {3, 4}, {5, 8}, {6, 0}})
    EXPECT_EQ(vidman::AnisotropyLevel(filter, 8.0f), level) << filter;
  // A device without anisotropic filtering (a software renderer) filters
  // the anisotropic settings trilinearly and keeps the plain ones.
  for (const auto& [filter, level] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {5, 1}})
    EXPECT_EQ(vidman::AnisotropyLevel(filter, 0.0f), level) << filter;
}

// A font that records what was drawn with it.
class RecordingFonts : public SceneEngineService {
 public:
  // Every name gets the same font, so a scale the display sets can be read from `font`.
  SceneFont* FindFont(const char* /*name*/) override { return &font; }
  void DrawString(SceneFont* /*font*/, const char* text, std::int32_t /*x*/, std::int32_t /*y*/, View* /*target*/,
                  std::int32_t /*flags*/) override {
    drawn.push_back(text);
  }
  SceneFont font;
  std::vector<std::string> drawn;
};

TEST(FrameRateDisplayTest, TheOverallRateIsZeroBeforeTheFirstTimedFrame) {
  RecordingFonts fonts;
  LinkRegistration<SceneEngineService> fontsLink{fonts};
  FrameRateDisplay display;
  const UserInterfaceArea area = ComputeUserInterfaceArea(2048, 768, false);
  display.Create(area);
  ASSERT_EQ(display.on, 1);
  EXPECT_FLOAT_EQ(fonts.font.scaleX, 1.0f);
  display.SetKind(3, area);
  EXPECT_EQ(display.textX, area.x + 900);
  // No time has passed yet, so the rate must come out as 0 and not as a division by zero. The next
  // call gives 120 / 2.0 = 60.
  display.Update(0, 0.0);
  display.Update(120, 2.0);
  EXPECT_EQ(fonts.drawn, (std::vector<std::string>{"Ovr: 0", "Ovr: 60"}));
  display.Release();
  // After Release an Update draws nothing, so the count stays at two.
  display.Update(1, 1.0);
  EXPECT_EQ(fonts.drawn.size(), 2u);
}

class FrameRateOptionDisplay : public OnScreenService {
 public:
  std::int32_t FrameRateOption() const override { return option; }
  std::int32_t option = 0;
};

// The session's first frame sets the counter up in the kind the in-race
// display asks for: its option 1 shows the frames of each second, anything
// else only keeps the rates.
TEST_F(VidManTest, TheFrameCounterShowsEachSecondsFramesWhenTheDisplayAsksForIt) {
  RecordingFonts fonts;
  FrameRateOptionDisplay display;
  LinkRegistration<SceneEngineService> fontsLink{fonts};
  LinkRegistration<OnScreenService> displayLink{display};
  for (std::int32_t option : {1, 0}) {
    SCOPED_TRACE(option);
    display.option = option;
    fonts.drawn.clear();
    // A new session, as after the last one's Post.
    vidMan.frameRate.Release();
    // Makes the next Update a first frame again; otherwise the second pass would keep the kind
    // chosen for option 1.
    vidMan.started = false;
    // Quarter seconds: the text is drawn every frame, and once the first
    // second is over it shows the frames counted in it.
    for (int frame = 0; frame < 6; ++frame) Frame(0.25);
    EXPECT_EQ(vidMan.frameRate.kind, option == 1 ? 2 : 0);
    // Six frames give five texts, as the frame that sets the counter up draws none.
    const std::vector<std::string> shown = {"- - ", "- - ", "- - ", "- - ", "5"};
    EXPECT_EQ(fonts.drawn, option == 1 ? shown : std::vector<std::string>{});
  }
  // `fonts` is local and goes before the fixture's VidMan does, so the counter is released while
  // the font still exists.
  vidMan.frameRate.Release();
}

}  // namespace
