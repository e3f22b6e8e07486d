// A practice session of the real program runs by itself: it goes green 30 s
// after the start and ends when its length (the mod's) has passed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

namespace {

class PracticeSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
  }
  TempFolder folder;
  TempFolder locks;
};

TEST_F(PracticeSessionTest, AOneMinutePracticeGoesGreenAt30SecondsAndEndsAt90) {
  std::ofstream(folder / "SKM/MeridianGT.skm", std::ios::app) << "\nPractice1Duration = 1\n";
  // 800 frames of 1/8 s: 100 s of session.
  ProgramRun run(folder.path(), locks.path(), "start\nframetime 0.125\nrun 800\nquit\n", {"trace=2"});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  const std::string trace = run.TraceText();
  const std::size_t green = trace.find("Session phase 5 at 30.0 s");
  const std::size_t over = trace.find("Session phase 8 at 90.0 s");
  ASSERT_NE(green, std::string::npos) << trace;
  ASSERT_NE(over, std::string::npos) << trace;
  EXPECT_LT(green, over);
  EXPECT_LT(over, trace.find("Entered Game::Post()"));
}

}  // namespace
