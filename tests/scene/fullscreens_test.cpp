// The video manager's full-screen presentations: the loading screen's bar,
// colour and picture choice, and on GL its picture and bar on screen; a
// movie played to its end, skipped by presses or by a request to quit; a
// splash picture faded in from black.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/osman.h"
#include "app/services/audio.h"
#include "app/services/input.h"
#include "app/services/net.h"
#include "app/services/profile.h"
#include "app/services/scene.h"
#include "engine/textures/textureops.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/engine/texture.h"
#include "gfxdevice/imagefile.h"
#include "headlessglfolder.h"
#include "moviefolder.h"
#include "platform/windowevent.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/loadscreen.h"
#include "scene/uiarea.h"
#include "scene/vidman.h"
#include "platform/paths.h"
#include "tempfolder.h"

namespace {

// The loops under test run on a headless GL device, while the services they call are recorders
// registered through links, so a test can check pixels, gamma fades, mixer changes and polls
// afterwards. FullScreenTest registers the recorders and sends the trace to its own folder;
// MovieTest adds a manual clock, a generated movie and a registered VidMan. The loading-screen
// tests register CapturingScreen instead, which copies the pixels at each present. Input is
// scripted by poll number: UpdateDevices counts and keyDown answers from that count.
constexpr std::uint32_t kPictureColour = 0xFF2060A0u;

std::string SolidPicture(int width, int height, std::uint32_t argb) {
  const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), argb);
  const std::vector<std::uint8_t> bytes = EncodePicture(PictureFormat::kBmp, pixels, width, height);
  return std::string(bytes.begin(), bytes.end());
}

TEST(LoadScreenTest, TheBarItsFillAndItsColour) {
  UserInterfaceArea area;
  area.x = 160;
  area.y = 0;
  area.width = 1023;
  area.height = 768;
  // The expected numbers follow from fractions of the area: 5% of the width for the left margin,
  // 92% of the height for the top, 90% of the width and 2% of the height for the size. The area's
  // x of 160 is added to the left margin.
  const LoadScreen::Bar bar = LoadScreen::BarGeometry(area);
  EXPECT_EQ(bar.left, 160 + 51);  // 51.15 truncated
  EXPECT_EQ(bar.top, 706);        // 706.56
  EXPECT_EQ(bar.width, 920);      // 920.7
  EXPECT_EQ(bar.height, 15);      // 15.36
  // No progress still gives one pixel, so the filled part is never zero wide; otherwise the width
  // scales, 920 * 0.5 = 460.
  EXPECT_EQ(LoadScreen::FilledWidth(bar, 0.0f), 1);
  EXPECT_EQ(LoadScreen::FilledWidth(bar, 0.5f), 460);
  EXPECT_EQ(LoadScreen::FilledWidth(bar, 1.0f), 920);

  struct Case {
    const char* text;
    std::uint32_t colour;
  };
  // The text is read as decimal: 16711680 is 0xFF0000, while "0xFF" stops at the x and gives 0. No
  // text, no leading digits, a negative number or one too large for 32 bits gives the default
  // 0xFF9900.
  const Case cases[] = {
      {nullptr, 0xFF9900u}, {"255", 0x0000FFu}, {"16711680", 0xFF0000u}, {"0xFF", 0u},
      {"blue", 0xFF9900u},  {"-1", 0xFF9900u},  {"99999999999", 0xFF9900u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadScreen::ReadBarColour(c.text), c.colour) << (c.text != nullptr ? c.text : "none");
  }
}

TEST(LoadScreenTest, TheFirst32PicturesFoundAreOffered) {
  TempFolder folder;
  ASSERT_TRUE(platform::CreateFolders(folder / "Track"));
  // Forty files exceed the limit of 32. Numbering from 100 keeps every number at three digits, so
  // order by name is also order by number.
  for (int n = 0; n < 40; ++n) {
    WriteWholeFile(folder / ("Track/Kestrel_loading" + std::to_string(100 + n) + ".jpg"), "x");
  }
  // Both names match the prefix but lack a picture's extension. By name the .txt would sort ahead
  // of 100, so letting it through would shift every index checked below.
  WriteWholeFile(folder / "Track/Kestrel_LOADINGnotes", "x");
  WriteWholeFile(folder / "Track/Kestrel_LOADING.txt", "x");
  const std::string scene = (folder / "Track") + "\\KESTREL.SCN";
  const std::vector<std::string> found = LoadScreen::Candidates(scene);
  ASSERT_EQ(found.size(), LoadScreen::kMaxCandidates);
  for (std::size_t n = 0; n < found.size(); ++n) {
    // The files were written in mixed case, yet the candidates come back in upper case, in name
    // order.
    EXPECT_NE(found[n].find("KESTREL_LOADING" + std::to_string(100 + n) + ".JPG"), std::string::npos) << found[n];
  }
}

// The services the full-screen loops call, recorded.
class LoopInput : public HWInputService {
 public:
  bool KeyboardActive() const override { return true; }
  // An unset function means no key is down; testing it first avoids the exception an empty
  // std::function throws when called.
  bool AnyKeyDown() const override { return keyDown && keyDown(polls); }
  bool IsControlPressed(std::int32_t control) const override { return control == pressedControl && AnyKeyDown(); }
  void UpdateDevices(float /*seconds*/) override { ++polls; }
  void ProcessControls() override { ++processed; }
  std::function<bool(int)> keyDown;
  // Matches no control the tests pass, not even the -1 of a movie without a skip control, until a
  // test sets it.
  std::int32_t pressedControl = -100;
  int polls = 0;
  int processed = 0;
};

class RecordingRender : public RenderService {
 public:
  void SetGammaRamp(int kind) override { ramps.push_back("set " + std::to_string(kind)); }
  void FadeGamma(int from, int to, float seconds, int /*wait*/) override {
    // std::to_string prints a float with six decimals, which is why the tests compare against
    // "0.250000".
    ramps.push_back("fade " + std::to_string(from) + ">" + std::to_string(to) + " " + std::to_string(seconds));
  }
  std::vector<std::string> ramps;
};

class RecordingSound : public SoundService {
 public:
  void SetMixerPreference(std::int32_t preference) override { mixer.push_back(preference); }
  void FadeOutMusic(float /*seconds*/) override { ++fades; }
  std::vector<std::int32_t> mixer;
  int fades = 0;
};

class SleepingPlayerFile : public PlayerFileService {
 public:
  int ActiveSleepTime() const override { return 10; }
};

// A screen that keeps what was on it at each present.
class CapturingScreen : public VidManService {
 public:
  // The reader is passed in because ReadPixels belongs to the fixture; a test that needs no pixels
  // can pass one returning an empty vector.
  explicit CapturingScreen(std::function<std::vector<std::uint32_t>()> read) : read_(std::move(read)) {}
  void PresentFrame(bool /*noWait*/) override { presented.push_back(read_()); }
  std::vector<std::vector<std::uint32_t>> presented;

 private:
  std::function<std::vector<std::uint32_t>()> read_;
};

class FullScreenTest : public HeadlessGlInFolderTest {
 protected:
  void SetUp() override {
    HeadlessGlInFolderTest::SetUp();
    // A skip in the base SetUp only returns from that function, so the derived one has to stop by
    // itself.
    if (IsSkipped()) return;
    // The trace object is shared between tests. It is closed before the folder changes so that
    // later lines go to this test's own trace.txt, which TraceText reads.
    trace.Close();
    trace.SetLogFolder(logs.folder());
    trace.ParseCommandLine("trace=2");
  }
  void TearDown() override {
    // The load screen is shared as well, so a picture left by a test that stopped early is
    // released before the base class tears down.
    TheLoadScreen().Release();
    trace.Close();
    trace.level = 0;
    HeadlessGlInFolderTest::TearDown();
  }
  std::string TraceText() const { return ReadWholeFile(logs / "trace.txt"); }

  TempFolder logs;
  PlayerFileItems items;
  LoopInput input;
  RecordingRender render;
  RecordingSound sound;
  SleepingPlayerFile playerFile;
  NetCommService netComm;
  // Links are declared after the services they register. Members are destroyed in reverse order,
  // so each link goes before the object it refers to.
  LinkRegistration<PlayerFileItems> itemsLink{items};
  LinkRegistration<HWInputService> inputLink{input};
  LinkRegistration<RenderService> renderLink{render};
  LinkRegistration<SoundService> soundLink{sound};
  LinkRegistration<PlayerFileService> playerFileLink{playerFile};
  LinkRegistration<NetCommService> netLink{netComm};
};

TEST_F(FullScreenTest, TheLoadingScreenShowsATrackPictureAndTheBar) {
  ASSERT_TRUE(platform::CreateFolders(folder_ / "Track"));
  WriteWholeFile(folder_ / "Track/KestrelRidge_LOADING1.bmp", SolidPicture(16, 16, kPictureColour));
  WriteWholeFile(folder_ / "Track/KestrelRidge_LOADING2.bmp", "damaged");
  items.sceneFile.Set("Track\\KestrelRidge.scn");
  // The third argument names the entry's source; RemoveEntriesFrom uses the same name below to
  // take the entry out of the shared tree.
  dataTree.AddChild("Loading Bar Color", "255", "fullscreens_test", nullptr);
  CapturingScreen screen([this] { return ReadPixels(0, 0, kWidth, kHeight); });
  screen.screenWidth = kWidth;
  screen.screenHeight = kHeight;
  LinkRegistration<VidManService> screenLink{screen};
  // Whichever is drawn first, the damaged picture is dropped with a trace.
  for (int draw = 0; draw < 4 && TheLoadScreen().Picture() == nullptr; ++draw) VidMan::ShowLoadScreen(true, 0.0f);
  // Which file is tried first is not fixed. A try with the damaged one leaves no picture and the
  // loop goes round again, so a picture must be held within four draws.
  ASSERT_NE(TheLoadScreen().Picture(), nullptr);
  // Passing false keeps the picture already held and only redraws it with the new progress.
  VidMan::ShowLoadScreen(false, 0.5f);
  dataTree.RemoveEntriesFrom("fullscreens_test");
  ASSERT_GE(screen.presented.size(), 2u);
  const std::vector<std::uint32_t>& half = screen.presented.back();
  // The mask drops alpha, so only the colour is compared.
  auto at = [&](int x, int y) { return half[static_cast<std::size_t>(y * kWidth + x)] & 0xFFFFFFu; };
  const LoadScreen::Bar bar = LoadScreen::BarGeometry(UserInterfaceArea{0, 0, kWidth, kHeight, false});
  EXPECT_EQ(at(kWidth / 2, kHeight / 3), kPictureColour & 0xFFFFFFu);
  EXPECT_EQ(at(bar.left + 2, bar.top + 1), 0x0000FFu) << "the bar in the mod's colour";
  EXPECT_EQ(at(bar.left + bar.width / 2 + 4, bar.top + 1), kPictureColour & 0xFFFFFFu) << "past the half";
  EXPECT_EQ(at(bar.left - 3, bar.top), 0xFFFFFFu) << "the outline's left edge";
  EXPECT_EQ(at(bar.left + 10, bar.top + bar.height + 2), 0xFFFFFFu) << "the bottom edge";
  // The last present is the half-filled one, so the one before it is the final draw at progress 0,
  // the draw that ended the loop with the good picture loaded.
  const std::vector<std::uint32_t>& empty = screen.presented[screen.presented.size() - 2];
  EXPECT_EQ(empty[static_cast<std::size_t>((bar.top + 1) * kWidth + bar.left)] & 0xFFFFFFu, 0x0000FFu)
      << "progress 0 fills one pixel";
  EXPECT_EQ(empty[static_cast<std::size_t>((bar.top + 1) * kWidth + bar.left + 1)] & 0xFFFFFFu,
            kPictureColour & 0xFFFFFFu);
  // Until the load is done the music fades; at the end the picture goes.
  EXPECT_GT(sound.fades, 0);
  VidMan::ShowLoadScreen(false, 1.0f);
  EXPECT_EQ(TheLoadScreen().Picture(), nullptr);
  // Exactly one mixer change, to 0, is expected over all the draws together.
  EXPECT_EQ(sound.mixer, std::vector<std::int32_t>{0});
}

TEST_F(FullScreenTest, ANewPictureReplacesTheHeldOneWithoutKeepingIt) {
  ASSERT_TRUE(platform::CreateFolders(folder_ / "Track"));
  WriteWholeFile(folder_ / "Track/Oval_LOADING1.bmp", SolidPicture(8, 8, kPictureColour));
  items.sceneFile.Set("Track\\Oval.scn");
  CapturingScreen screen([] { return std::vector<std::uint32_t>{}; });
  LinkRegistration<VidManService> screenLink{screen};
  VidMan::ShowLoadScreen(true, 0.0f);
  Texture* first = TheLoadScreen().Picture();
  ASSERT_NE(first, nullptr);
  // There is only one candidate, so the second choice loads the same file again. A reference still
  // kept from the first would show as a count of 2.
  VidMan::ShowLoadScreen(true, 0.2f);
  ASSERT_NE(TheLoadScreen().Picture(), nullptr);
  EXPECT_EQ(TheLoadScreen().Picture()->refCount, 1) << "the earlier picture was let go first";
}

class MovieTest : public FullScreenTest {
 protected:
  void SetUp() override {
    FullScreenTest::SetUp();
    if (IsSkipped()) return;
    // Movie and splash timing is read from this clock instead of real time.
    platform::InstallManualClock(&clock);
    WriteWholeFile(folder_ / "SHORT.BIK", GeneratedMovie("SHORTINTRO.BIK"));
    vidMan.screenWidth = kWidth;
    vidMan.screenHeight = kHeight;
  }
  void TearDown() override {
    ReleaseAllVideos();
    // The clock is a member of the fixture, so its pointer must be taken out before the fixture is
    // destroyed.
    platform::InstallManualClock(nullptr);
    // osMan outlives the test; a quit request left set would carry over into the next one.
    osMan.quitRequested = false;
    FullScreenTest::TearDown();
  }
  // The device's counter runs on, so tests compare it with a value taken beforehand.
  std::uint32_t Presented() const { return device_->presentedFrames; }

  platform::ManualClock clock;
  VidMan vidMan;
  LinkRegistration<VidManService> vidManLink{vidMan};
};

TEST_F(MovieTest, AMoviePlaysEachFrameOnceAndFadesOut) {
  const std::uint32_t before = Presented();
  ASSERT_TRUE(vidMan.PlayBinkFile("SHORT.BIK", -1, false, 1));
  // Black twice, the 25 frames, black twice.
  EXPECT_EQ(Presented() - before, 29u);
  EXPECT_EQ(render.ramps, (std::vector<std::string>{"fade 2>0 0.250000", "fade 0>2 0.250000"}));
  const std::string text = TraceText();
  EXPECT_NE(text.find("Trying to Play Bink File:  SHORT.BIK"), std::string::npos) << text;
  EXPECT_NE(text.find("Bink file video play success"), std::string::npos) << text;
  EXPECT_FALSE(vidMan.PlayBinkFile("MISSING.BIK", 131, false, 1));
}

TEST_F(MovieTest, PressesSkipOnlyOnceTheyReachTheCount) {
  struct Case {
    const char* what;
    std::int32_t control;
    std::int32_t count;
    std::function<bool(int)> keyDown;
    bool skipped;
  };
  const Case cases[] = {
      {"one frame with a key down is one press", 131, 2, [](int poll) { return poll == 10; }, false},
      {"a key held for two frames counts twice", 131, 2, [](int poll) { return poll == 10 || poll == 11; }, true},
      {"the control itself", 5, 1, [](int poll) { return poll == 10; }, true},
      {"a movie without a skip control", -1, 1, [](int) { return true; }, false},
  };
  for (const Case& c : cases) {
    // Polls restart for every case, so a poll of 10 means the tenth update of this movie.
    input.polls = 0;
    input.keyDown = c.keyDown;
    // The last case sets -1 here too, so the recorder would report control -1 as pressed on every
    // poll; the movie must still play to its end.
    input.pressedControl = c.control;
    const std::uint32_t before = Presented();
    ASSERT_TRUE(vidMan.PlayBinkFile("SHORT.BIK", c.control, false, c.count)) << c.what;
    // A full play presents 29 frames, so fewer means it was cut short.
    EXPECT_EQ(Presented() - before < 29u, c.skipped) << c.what;
  }
}

TEST_F(MovieTest, ARequestToQuitEndsALoopingMovie) {
  // The key function serves as a hook to inject the close request in mid-play. It returns false,
  // so no press can be what ends the movie.
  input.keyDown = [this](int poll) {
    if (poll == 60) osMan.Windows().Inject(platform::WindowEvent{platform::WindowEventKind::CloseRequested});
    return false;
  };
  ASSERT_TRUE(vidMan.PlayBinkFile("SHORT.BIK", 131, true, 1));
  EXPECT_TRUE(osMan.quitRequested);
  // One pass has 25 frames, so more than 30 polls shows a second pass had begun.
  EXPECT_GT(input.polls, 30) << "it looped past its end";
}

TEST_F(MovieTest, ASplashFadesInFromBlackAndHoldsItsTime) {
  WriteWholeFile(folder_ / "SPLASH.BMP", SolidPicture(8, 8, kPictureColour));
  const double start = clock.seconds;
  ASSERT_TRUE(vidMan.ShowSplashScreen("SPLASH.BMP", 2.0f, false));
  EXPECT_GE(clock.seconds - start, 2.0);
  // The ramp is set to black first and only then faded up, so the picture does not flash at full
  // brightness.
  EXPECT_EQ(render.ramps, (std::vector<std::string>{"set 0", "fade 0>2 0.250000"}));
  // The poll count is not reset between the two splashes, so this press depends on the first call
  // having polled fewer than three times.
  input.keyDown = [](int poll) { return poll == 3; };
  const double skippedStart = clock.seconds;
  ASSERT_TRUE(vidMan.ShowSplashScreen("SPLASH.BMP", 2.0f, true));
  EXPECT_LT(clock.seconds - skippedStart, 1.0);
  EXPECT_FALSE(vidMan.ShowSplashScreen("NOSUCH.BMP", 1.0f, true));
}

}  // namespace
