// What the real program does at start-up with files it finds in its folders:
// a link planted at the trace log, and the temporary files of saves that a
// crash stopped half-way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "programrun.h"
#include "tempfolder.h"

namespace {

class StartupFilesTest : public ::testing::Test {
 protected:
  TempFolder folder;
  TempFolder locks;
  TempFolder outside;
};

TEST_F(StartupFilesTest, ALinkAtTheTraceLogLeavesTheFileItPointsToAlone) {
  WriteWholeFile(outside / "precious.txt", "not a log");
  std::filesystem::create_directories(folder / "UserData/Log");
  std::filesystem::create_symlink(outside / "precious.txt", folder / "UserData/Log/trace.txt");
  ProgramRun run(folder.path(), locks.path(), "start\nquit\n", {"trace=2"});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  EXPECT_EQ(ReadWholeFile(outside / "precious.txt"), "not a log");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "UserData/Log/trace.txt"));
}

TEST_F(StartupFilesTest, TemporaryFilesOfInterruptedSavesAreRemovedAndNothingElse) {
  struct Case {
    const char* name;
    bool removed;
  };
  const Case cases[] = {
      {"Results/2026_01_01_10_00_00-00R1.xml.tmp", true},
      {"Results/BatchTemplateR1.ini.tmp", true},
      {"UserData/Someone/Someone.PLR.tmp", true},
      {"UserData/Someone/Season.cch.tmp", true},
      {"Config.ini.tmp", true},
      {"Results/notes.tmp", false},
      {"Results/race.xml", false},
      {"UserData/Someone/picture.png.tmp", false},
      {"GameData/anything.ini.tmp", false},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(std::filesystem::path(folder / c.name).parent_path());
    WriteWholeFile(folder / c.name, "half a save");
  }
  ProgramRun run(folder.path(), locks.path(), "start\nquit\n", {"trace=1"});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(folder / c.name), !c.removed) << c.name;
  EXPECT_NE(run.TraceText().find("Someone.PLR.tmp, left by a save that did not finish"), std::string::npos)
      << run.TraceText();
}

}  // namespace
