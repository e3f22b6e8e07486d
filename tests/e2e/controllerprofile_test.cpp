// The real program with a game controller: a wheel attached in the running
// program takes the first controller slot, and a profile made then gets a
// controller file laid out for that wheel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

namespace {

TEST(ControllerProfileTest, ANewProfileWithAWheelAttachedIsLaidOutForTheWheel) {
  TempFolder folder;
  TempFolder locks;
  std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(folder / "UserData/Rhea");
  WriteWholeFile(folder / "UserData/Rhea/Rhea.PLR", "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\n");

  ProgramRun run(folder.path(), locks.path(), "event attach-wheel\nprofile-new Wheeler\nquit\n", {"trace=2"});
  ASSERT_EQ(run.Wait(), 0) << run.Errors() << run.TraceText();
  const std::string trace = run.TraceText();
  EXPECT_NE(trace.find("Controller 1: Velora Test Wheel"), std::string::npos) << trace;

  const std::string controller = ReadWholeFile(folder / "UserData/Wheeler/Controller.ini");
  EXPECT_NE(controller.find("\nBasic Controls=\"2\"\n"), std::string::npos) << controller;
  EXPECT_NE(controller.find("\nControl - Accelerate=\"(1, 4)\"\n"), std::string::npos) << controller;
  EXPECT_NE(controller.find("\nControl - Steer Right=\"(1, 1)\"\n"), std::string::npos);
  EXPECT_NE(controller.find("\nFFB Device Type=\"1\""), std::string::npos);
}

}  // namespace
