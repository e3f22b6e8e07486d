// The real program drawing through the OpenGL device on SDL's offscreen
// driver (Mesa's llvmpipe, no display): it presents every frame, survives a
// device loss; without GL, or without a window system, it runs on the null
// device.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "programrun.h"
#include "tempfolder.h"

namespace {

class OpenGlProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The offscreen driver has no full-screen modes: ask for a window.
    std::ofstream(folder.path() + "/Config.ini") << "[COMPONENTS]\nWindowedMode=1\n";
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
  EXPECT_NE(trace.find("Video mode 1024 x 768 on "), std::string::npos) << trace;
  EXPECT_GE(PresentedFrames(trace), 60) << trace;
  EXPECT_EQ(Count(trace, "Released the graphics device's resources"), 1) << trace;
  EXPECT_EQ(Count(trace, "Restored the graphics device's resources"), 1) << trace;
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
}

}  // namespace
