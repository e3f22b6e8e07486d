// The real program drawing through the OpenGL device on SDL's offscreen
// driver (Mesa's llvmpipe, no display): it presents every frame, survives a
// device loss; without GL, or without a window system, it runs on the null
// device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

namespace {

class OpenGlProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The offscreen driver has no full-screen modes: ask for a window.
    std::ofstream(folder.path() + "/Config.ini") << "[COMPONENTS]\nWindowedMode=1\n";
    // The OpenGL device reads the core shaders from the default shader folder.
    const std::filesystem::path shaders = std::filesystem::path(folder.path()) / "GameData/Shared";
    std::filesystem::create_directories(shaders);
    std::filesystem::copy_file(ContentFolder() + "GameData/Shared/CORESHADERS.MAS", shaders / "CORESHADERS.MAS");
  }

  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  // The frames the device presented, from the video manager's last line.
  static int PresentedFrames(const std::string& trace) {
    std::smatch match;
    return std::regex_search(trace, match, std::regex("Presented ([0-9]+) frames")) ? std::stoi(match[1]) : -1;
  }

  TempFolder folder;
  TempFolder locks;
};

TEST_F(OpenGlProgramTest, PresentsEveryFrameAndSurvivesADeviceLoss) {
  ProgramRun run(folder.path(), locks.path(), "start\nrun 60\nquit\n", {"trace=2"},
                 {{"VELORA_HEADLESS", "0"}, {"SDL_VIDEODRIVER", "offscreen"}, {"VELORA_INJECT_DEVICE_LOSS", "30"}});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  const std::string trace = run.TraceText();
  if (trace.find("No OpenGL device") != std::string::npos) {
    GTEST_SKIP() << "no OpenGL 4.5 core on SDL's offscreen driver here: " << trace;
  }
  // The first start takes the desktop's mode and keeps the adapter in
  // Config.ini, so the next start finds its settings.
  EXPECT_TRUE(std::regex_search(trace, std::regex("Video mode [0-9]+ x [0-9]+ on "))) << trace;
  std::ifstream configFile(folder.path() + "/Config.ini");
  const std::string configText((std::istreambuf_iterator<char>(configFile)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(std::regex_search(configText, std::regex("VideoGUID=[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-")))
      << configText;
  EXPECT_GE(PresentedFrames(trace), 60) << trace;
  // Once at the session's start, once for the loss.
  EXPECT_EQ(Count(trace, "Released the graphics device's resources"), 2) << trace;
  EXPECT_EQ(Count(trace, "Restored the graphics device's resources"), 2) << trace;
  EXPECT_EQ(Count(trace, "The graphics device was reset"), 1) << trace;
}

TEST_F(OpenGlProgramTest, WithoutGlTheSessionRunsOnTheNullDevice) {
  // SDL's dummy driver opens windows but has no GL.
  ProgramRun run(folder.path(), locks.path(), "start\nrun 5\nquit\n", {"trace=2"},
                 {{"VELORA_HEADLESS", "0"}, {"SDL_VIDEODRIVER", "dummy"}});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  const std::string trace = run.TraceText();
  EXPECT_NE(trace.find("No OpenGL device"), std::string::npos) << trace;
  EXPECT_NE(trace.find("the session runs on the null device"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Entered Game::Run()"), std::string::npos) << trace;
}

TEST_F(OpenGlProgramTest, HeadlessRunsKeepTheNullDevice) {
  ProgramRun run(folder.path(), locks.path(), "start\nrun 5\nquit\n", {"trace=2"});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  const std::string trace = run.TraceText();
  EXPECT_EQ(trace.find("Video mode"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("No OpenGL device"), std::string::npos) << trace;
  EXPECT_EQ(PresentedFrames(trace), 0) << trace;
  // The video manager's steps come in the order of the life cycle.
  std::size_t at = 0;
  for (const char* line : {"Entered VidMan::Enter()", "VidMan ready for the menus", "Entered VidMan::Init()",
                           "Entered VidMan::Restart()", "Entered VidMan::Update()", "Entered VidMan::Post()",
                           "Entered VidMan::Exit()"}) {
    at = trace.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << trace;
  }
}

}  // namespace
