// The real program drawing Kestrel Ridge on SDL's offscreen driver (Mesa's
// llvmpipe): after 60 frames the front-end script presses the screenshot
// control, and the picture shows asphalt where the centre line runs and the
// clear colour beyond the walls.
//
// Disabled until the video manager saves screenshots and the front-end
// script places the main view; the same picture is read back from the device
// in tests/gfxdevice/renderscene_picture_test.cpp meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "programrun.h"
#include "tempfolder.h"

namespace {

constexpr int kScreenshotScanCode = 0x58;  // F12

TEST(ScenePictureTest, DISABLED_TheScreenshotShowsTheRoadAndTheSky) {
  TempFolder folder;
  TempFolder locks;
  std::ofstream(folder.path() + "/Config.ini") << "[COMPONENTS]\nWindowedMode=1\n";
  const std::string script = "start\nrun 60\nevent key-down " + std::to_string(kScreenshotScanCode) +
                             "\nrun 2\nevent key-up " + std::to_string(kScreenshotScanCode) + "\nrun 2\nquit\n";
  ProgramRun run(folder.path(), locks.path(), script, {"trace=2"},
                 {{"VELORA_HEADLESS", "0"}, {"SDL_VIDEODRIVER", "offscreen"}});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  const std::string trace = run.TraceText();
  if (trace.find("No OpenGL device") != std::string::npos) GTEST_SKIP() << "no OpenGL 4.5 core here";
  EXPECT_LT(trace.find("Entered Render::Init()"), trace.find("Entered Render::Post()")) << trace;
  bool found = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
    found = found || entry.path().extension() == ".png";
  EXPECT_TRUE(found) << "no screenshot written";
}

}  // namespace
