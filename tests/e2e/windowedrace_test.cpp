// The player's quick race in a real window: under a virtual X server
// (xvfb-run) the program opens its window through SDL's x11 driver, draws
// 300 frames of the race, saves a screenshot with the Keyboard preset's F12
// and exits 0. A run that asks to drive where no window can open says so and
// exits 1.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "picturecompare.h"
#include "programrun.h"
#include "quickraceinstallation.h"

namespace {

constexpr int kScreenshotKey = 88;  // F12

bool XvfbRunInstalled() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

std::vector<std::string> Screenshots(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string extension = entry.path().extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".png" && entry.path().filename().string().rfind("GRAB_", 0) == 0)
      found.push_back(entry.path().string());
  }
  return found;
}

// A quick race against two computer cars, the player in the A9 GT with the
// Keyboard preset as the profile's controls, screenshots as PNG and the
// trilinear texture filter (llvmpipe draws anisotropic filtering slowly); a
// 640 x 480 window.
class WindowedRaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string profile = ReadWholeFile(installation.ProfilePath());
    profile +=
        "[ DRIVER ]\nVehicle File=\"GAMEDATA\\VEHICLES\\MERIDIAN\\ARVANE\\A9GT.VEH\"\n"
        "[ Graphic Options ]\nScreenshot File Type=\"3\"\nTexture Filter=\"1\"\n";
    WriteWholeFile(installation.ProfilePath(), profile);
    WriteWholeFile(installation.folder / "UserData/Racer/Controller.ini",
                   ReadWholeFile(installation.folder / "UserData/Controller/Keyboard.ini"));
    WriteWholeFile(installation.folder / "Config.ini", "[COMPONENTS]\nWindowedMode=1\nCustomVidRes=(640, 480)\n");
  }

  QuickRaceInstallation installation{"KestrelRidge", 2, 1};
};

TEST_F(WindowedRaceTest, UnderAVirtualDisplayTheRaceIsDrawnInAWindow) {
  if (!XvfbRunInstalled()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh installs xvfb)";
  const std::string key = std::to_string(kScreenshotKey);
  // The main view looks straight down on the start line from 100 m.
  WriteWholeFile(installation.folder / "script.txt",
                 "frametime 0.05\nevent focus-gained\nquickrace player\nmainview 0 100 0 -90 0 0\nrun 300\n"
                 "event key-down " + key + "\nrun 2\nevent key-up " + key + "\nrun 2\nquit\n");
  const std::string folder = installation.folder.path();
  // SDL's x11 driver talks to the session bus, whose library keeps a buffer
  // to the end; the leak checker is told that one is not the program's.
  WriteWholeFile(folder + "/leaks.supp", "leak:libdbus-1.so\n");
  const std::string command = "cd '" + folder + "' && env -u VELORA_HEADLESS LSAN_OPTIONS=suppressions='" + folder +
                              "/leaks.supp' VELORA_INSTANCE_LOCK_DIR='" +
                              installation.locks.path() + "' VELORA_FRONTEND_SCRIPT='" + folder +
                              "/script.txt' SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1024x768x24' '" +
                              VELORA_BINARY + "' +fullproc drive=1 trace=2 >'" + folder + "/out.txt' 2>'" + folder +
                              "/err.txt'";
  const int status = std::system(command.c_str());
  const std::string trace = ReadWholeFile(folder + "/UserData/Log/trace.txt");
  ASSERT_TRUE(WIFEXITED(status)) << command;
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadWholeFile(folder + "/err.txt") << trace;
  if (trace.find("No OpenGL device") != std::string::npos) GTEST_SKIP() << "the window gave no OpenGL 4.5 core context";
  EXPECT_NE(trace.find("the player drives"), std::string::npos);
  // A windowed run looks for a sound card; without one it mixes to the null
  // output (the trace line says so), and either way the card libraries keep
  // their complaints off the standard error.
  const std::string errors = ReadWholeFile(folder + "/err.txt");
  EXPECT_NE(trace.find("Sound mixing at 44100 Hz"), std::string::npos) << trace;
  for (const char* noise : {"ALSA lib", "AL lib"}) EXPECT_EQ(errors.find(noise), std::string::npos) << errors;
  const std::vector<std::string> shots = Screenshots(installation.folder.path());
  ASSERT_EQ(shots.size(), 1u) << trace;
  const Picture picture = ReadPictureFile(shots[0]);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);
  std::set<std::uint32_t> colours;
  for (std::uint32_t argb : picture.argb) colours.insert(argb & 0xFFFFFF);
  EXPECT_GT(colours.size(), 16u) << "the picture is (nearly) one colour";
}

// Asked to drive where no display is: the message, and exit status 1.
TEST_F(WindowedRaceTest, WithoutADisplayAskingToDriveFailsWithItsReason) {
  ProgramRun run(installation.folder.path(), installation.locks.path(), "quickrace player\nrace\nquit\n",
                 {"drive=1", "trace=2"}, {{"VELORA_HEADLESS", "0"}, {"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":4321"}});
  EXPECT_EQ(run.Wait(), 1);
  EXPECT_NE(run.Errors().find("drive=1: the race needs a window, and none could be opened"), std::string::npos)
      << run.Errors();
}

}  // namespace
