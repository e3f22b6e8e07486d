// What the real program does at start-up with files it finds in its folders:
// a link planted at the trace log, the temporary files of saves that a crash
// stopped half-way (and links at their names), a profile that cannot be
// saved, and one that was cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "programrun.h"
#include "quickraceinstallation.h"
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
      {"UserData/Log/HAT/KestrelRidge.hat.tmp", true},
      {"UserData/Log/weather.txt.tmp", true},
      {"GameData/Shared/CORESHADERS.MAS.tmp", true},
      {"GameData/Locations/Kestrel/KESTREL.mas.tmp", true},
      {"UserData/Controller/Wheel.ini.copying~", true},
      {"UserData/Log/notes.txt.tmp", false},
      {"UserData/Log/HAT/KestrelRidge.hat", false},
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

// A link at the profile's temporary name would block every save: the start
// removes the link (never what it points to) and the save goes through.
TEST(ProfileSaveTest, ALinkAtTheProfilesTemporaryNameIsRemovedAndTheSaveSucceeds) {
  QuickRaceInstallation installation("KestrelRidge", 2, 1);
  TempFolder outside;
  WriteWholeFile(outside / "precious.txt", "not a profile");
  const std::string temporary = installation.ProfilePath() + ".tmp";
  std::filesystem::create_symlink(outside / "precious.txt", temporary);
  ASSERT_EQ(installation.Run("quit\n"), 0) << installation.errors << installation.trace;
  EXPECT_EQ(installation.errors, "");
  EXPECT_EQ(ReadWholeFile(outside / "precious.txt"), "not a profile");
  EXPECT_FALSE(std::filesystem::is_symlink(temporary));
  EXPECT_EQ(ReadWholeFile(installation.ProfilePath()).rfind("//[[Kv", 0), 0u) << "the program saved the profile";
}

// A save that fails is said on the standard error and fails the exit status;
// the user's file stays as it was.
TEST(ProfileSaveTest, AFailedSaveIsToldAndFailsTheRun) {
  QuickRaceInstallation installation("KestrelRidge", 2, 1);
  const std::string profile = ReadWholeFile(installation.ProfilePath());
  std::filesystem::create_directories(installation.ProfilePath() + ".tmp/blocked");
  EXPECT_EQ(installation.Run("quit\n"), 1) << installation.errors << installation.trace;
  EXPECT_NE(installation.errors.find("Profile: could not save "), std::string::npos) << installation.errors;
  EXPECT_NE(installation.errors.find("Racer.PLR"), std::string::npos) << installation.errors;
  EXPECT_EQ(ReadWholeFile(installation.ProfilePath()), profile);
}

// A profile cut short is named with what was used in its place, and kept
// beside itself before the program saves over it.
TEST(ProfileSaveTest, AProfileCutShortIsToldAndKeptBeforeItIsSavedOver) {
  QuickRaceInstallation installation("KestrelRidge", 2, 1);
  ASSERT_EQ(installation.Run("quit\n"), 0) << installation.errors;
  const std::string cut = ReadWholeFile(installation.ProfilePath()).substr(0, 99);
  WriteWholeFile(installation.ProfilePath(), cut);
  ASSERT_EQ(installation.Run("quit\n"), 0) << installation.errors << installation.trace;
  EXPECT_NE(installation.errors.find("Racer.PLR cannot be read in full (it ends inside the comment box at its head); "
                                     "it is kept as "),
            std::string::npos)
      << installation.errors;
  EXPECT_NE(installation.errors.find("every other one at its default"), std::string::npos) << installation.errors;
  EXPECT_EQ(ReadWholeFile(installation.ProfilePath() + ".damaged"), cut);
  EXPECT_NE(ReadWholeFile(installation.ProfilePath()), cut);

  // Cut again: the first copy stays, the second goes beside it.
  WriteWholeFile(installation.ProfilePath(), cut.substr(0, 50));
  ASSERT_EQ(installation.Run("quit\n"), 0) << installation.errors;
  EXPECT_EQ(ReadWholeFile(installation.ProfilePath() + ".damaged"), cut);
  EXPECT_EQ(ReadWholeFile(installation.ProfilePath() + ".damaged2"), cut.substr(0, 50));
}

}  // namespace
