// The real program drawing Kestrel Ridge on SDL's offscreen driver (Mesa's
// llvmpipe): the script puts the main view 100 m above the finish line
// looking straight down, and after 60 frames presses the screenshot key. The
// picture shows asphalt where the centre line runs and the open ground beyond
// the walls, the clouds take their pictures from the shared archive, and the
// video manager and the render module pass through the session in the order
// of the life cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "a9testday.h"
#include "picturecompare.h"
#include "programrun.h"
#include "quickraceinstallation.h"
#include "screenshots.h"

namespace {

constexpr int kScreenshotKey = 0x58;  // F12
constexpr double kEyeHeight = 100.0;
// MAINVIEW's vertical field of view in the generated scene file, in degrees.
constexpr double kFovVertical = 62.0;
// The clear colour of MAINVIEW in the generated scene file.
constexpr std::uint32_t kClearColour = 0x96B4DC;

// Kestrel Ridge with the player alone on a test day, the screenshots
// written as PNG and F12 bound to the screenshot control; the program runs
// the script on SDL's offscreen driver. Skips without OpenGL 4.5 core.
class ScenePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteA9TestDayProfile(installation);
    std::ofstream(installation.ProfilePath(), std::ios::app) << "[ Graphic Options ]\nScreenshot File Type=\"3\"\n";
    // The offscreen driver has no full-screen modes: ask for a window.
    WriteWholeFile(installation.folder / "Config.ini", "[COMPONENTS]\nWindowedMode=1\n");
    // No screenshot folder here: the program makes it for the first grab.
    WriteWholeFile(installation.folder / "UserData/Racer/Controller.ini",
                   "[ Input ]\nControl - Screenshot=\"(0, " + std::to_string(kScreenshotKey) + ")\"\n");
  }

  // The trace of a run of the script after the main view was put above the
  // finish line.
  std::string Run(const std::string& frames) {
    const std::string script = "start\nmainview 0 " + std::to_string(kEyeHeight) + " 0 -90 0 0\n" + frames + "quit\n";
    ProgramRun run(installation.folder.path(), installation.locks.path(), script, {"trace=2"},
                   {{"VELORA_HEADLESS", "0"}, {"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(run.Wait(), 0) << run.Errors();
    return run.TraceText();
  }

  QuickRaceInstallation installation{"KestrelRidge", 0, 1};
};

TEST_F(ScenePictureTest, TheSessionDrawsTheTrackWithTheModulesInLifeCycleOrder) {
  const std::string trace = Run("run 60\n");
  if (trace.find("No OpenGL device") != std::string::npos) GTEST_SKIP() << "no OpenGL 4.5 core here";
  EXPECT_NE(trace.find("MAINVIEW placed"), std::string::npos) << trace;
  // The device read the core shader archive besides its four built-in shaders.
  const std::size_t with = trace.find(" with ", trace.find("Video mode "));
  ASSERT_NE(with, std::string::npos) << trace;
  int shaders = 0;
  ASSERT_EQ(std::sscanf(trace.c_str() + with, " with %d shaders", &shaders), 1) << trace;
  EXPECT_GT(shaders, 4) << trace;
  std::size_t last = 0;
  for (const char* step : {"Entered VidMan::Init()", "Loaded the track scene", "Entered Render::Init()",
                           "Entered Render::Restart()", "Entered VidMan::Restart()", "Entered VidMan::Update()",
                           "Entered Render::Post()", "Entered VidMan::Post()", "Entered VidMan::Exit()"}) {
    const std::size_t at = trace.find(step, last);
    ASSERT_NE(at, std::string::npos) << step << " missing or out of order\n" << trace;
    last = at;
  }
}

// The keyboard is read only while the window has the focus, and the
// offscreen driver never gives it: the script hands it over as a desktop
// would on opening the window.
TEST_F(ScenePictureTest, TheScreenshotShowsTheRoadAndTheSky) {
  const std::string key = std::to_string(kScreenshotKey);
  const std::string trace =
      Run("event focus-gained\nrun 60\nevent key-down " + key + "\nrun 2\nevent key-up " + key + "\nrun 2\n");
  if (trace.find("No OpenGL device") != std::string::npos) GTEST_SKIP() << "no OpenGL 4.5 core here";
  const std::vector<std::string> shots = Screenshots(installation.folder.path());
  ASSERT_EQ(shots.size(), 1u) << trace;
  const Picture picture = ReadPictureFile(shots[0]);
  ASSERT_GT(picture.width, 0);
  auto at = [&](double fx, double fy) {
    const auto x = static_cast<std::size_t>(fx * picture.width);
    const auto y = static_cast<std::size_t>(fy * picture.height);
    return picture.argb[y * static_cast<std::size_t>(picture.width) + x] & 0xFFFFFF;
  };
  // Straight down, the finish line lies at the picture's centre with the
  // road across it; the ground 45 m to either side of it lies beyond the walls.
  for (double fx : {0.4, 0.5, 0.6}) {
    SCOPED_TRACE(fx);
    const std::uint32_t road = at(fx, 0.5);
    EXPECT_NE(road, kClearColour);
    EXPECT_TRUE(Greyish(road)) << std::hex << road;
  }
  // Beyond the walls the open ground goes on: green, not the clear colour.
  const double offset = 45.0 / (kEyeHeight * std::tan(kFovVertical / 2.0 * 3.14159265358979 / 180.0)) / 2.0;
  for (double fy : {0.5 - offset, 0.5 + offset}) {
    const std::uint32_t ground = at(0.5, fy);
    EXPECT_GT((ground >> 8) & 0xFF, (ground >> 16) & 0xFF) << std::hex << ground << " at " << fy;
    EXPECT_GT((ground >> 8) & 0xFF, ground & 0xFF) << std::hex << ground << " at " << fy;
  }
  // The scene names the shared archive: the clouds took their pictures.
  EXPECT_EQ(trace.find("Unable to adjust texture for material"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Sky: clouds CLOUDS"), std::string::npos) << trace;
}

}  // namespace
