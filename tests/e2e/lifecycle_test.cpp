// The real program, started headless with a front-end script.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "programrun.h"
#include "tempfolder.h"

namespace {

// Returns the first capture group of each match, in text order, so a pattern passed here needs a
// group of its own. Matches do not overlap: a pattern that starts with a line break must not also
// consume the one at its end, or it would skip every second of several adjacent lines.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1]);
  return found;
}

// Every test gets fresh folders, since gtest builds a new fixture object for each. The locks live
// apart from the installation, so two programs can share them while running in different folders.
class ProgramTest : public ::testing::Test {
 protected:
  TempFolder folder;
  TempFolder locks;
};

TEST_F(ProgramTest, LifeCycleRunsInOrderAndRestartsTheSession) {
  ProgramRun run(folder.path(), locks.path(), "start\nrun 3\nnext 4\nrun 2\nquit\n", {"trace=2"});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  const std::string text = run.TraceText();
  EXPECT_EQ(text.rfind("\nTRACE LEVEL = 2", 0), 0u);
  // The script's "next 4" accounts for the second Restart and Run, with no Post or Init between
  // them; "quit" then brings Post, Setup and Exit. Comparing whole lists also catches a missing,
  // extra or misplaced call.
  const std::vector<std::string> expected = {"Enter", "Setup", "Init", "Restart", "Run", "Restart",
                                             "Run",   "Post",  "Setup", "Exit"};
  EXPECT_EQ(Matches(text, "\ngame +[0-9]+: Entered Game::([A-Za-z]+)\\(\\)"), expected) << text;
  EXPECT_NE(text.find("Entered VidMan::Exit()"), std::string::npos);
  EXPECT_NE(text.find("Entered OSMan::Exit()"), std::string::npos);
}

TEST_F(ProgramTest, FrameMarkersGoToTheDynamicTraceWhichRestarts) {
  ProgramRun run(folder.path(), locks.path(), "start\nrun 1000\nquit\n", {"trace=3"});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  const std::string frames = run.FrameText();
  const std::string oneFrame = "abcdefghijklmnopqrstuvwxyzABCDEF";
  // An empty text would pass the size, remainder and loop checks below.
  ASSERT_FALSE(frames.empty());
  // One frame is 32 bytes, so the limit of 15032 allows at most 469 whole frames (15008 bytes).
  EXPECT_LT(frames.size(), 15000u + oneFrame.size());  // 1000 frames would be 32000 bytes
  EXPECT_EQ(frames.size() % oneFrame.size(), 0u);
  for (std::size_t at = 0; at < frames.size(); at += oneFrame.size())
    ASSERT_EQ(frames.compare(at, oneFrame.size(), oneFrame), 0) << "frame at byte " << at;
}

TEST_F(ProgramTest, SecondInstanceIsRefusedWhileTheFirstRuns) {
  ProgramRun first(folder.path(), locks.path(), "start\nhold\nquit\n", {"trace=2"});
  // The second start must come only once the first is running, or either of the two could be the
  // one refused.
  ASSERT_TRUE(first.WaitForTrace("Entered Game::Run()")) << first.Errors();

  TempFolder secondFolder;
  // Only the locks are shared here; the folder is new, so the refusal cannot come from the
  // installation's files.
  ProgramRun second(secondFolder.path(), locks.path(), "start\nrun 1\nquit\n", {"trace=1"});
  EXPECT_NE(second.Wait(), 0);
  EXPECT_NE(second.Errors().find("Another instance of Velora Circuit is already running."), std::string::npos)
      << second.Errors();
  EXPECT_TRUE(first.IsRunning());

  // A termination request closes the window's way: the session ends, the menus quit.
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(), 0) << first.Errors();
  const std::string text = first.TraceText();
  EXPECT_NE(text.find("Entered Game::Post()"), std::string::npos);
  EXPECT_NE(text.find("Entered Game::Exit()"), std::string::npos);
}

TEST_F(ProgramTest, FocusLossPausesAndReturnResumesButKeepsThePlayersPause) {
  const std::string script =
      "start\n"
      "run 2\n"
      "event focus-lost\n"
      "run 1\n"
      "report\n"
      "event focus-gained\n"
      "run 1\n"
      "report\n"
      "pause on\n"
      "event focus-lost\n"
      "run 1\n"
      "event focus-gained\n"
      "run 1\n"
      "report\n"
      "quit\n";
  ProgramRun run(folder.path(), locks.path(), script, {"trace=1"});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  // One entry for each "report". The last stays paused with the focus back, because the script's
  // "pause on" came before the focus was lost.
  const std::vector<std::string> expected = {"state 5 paused 1 focus 0", "state 5 paused 0 focus 1",
                                             "state 5 paused 1 focus 1"};
  EXPECT_EQ(Matches(run.TraceText(), "Front end: (state [0-9]+ paused [01] focus [01])"), expected)
      << run.TraceText();
}

// The switch is read before the log has its folder; its refusal still
// reaches the log once it is open, and the program stops before it starts.
TEST_F(ProgramTest, ARefusedConfigSwitchIsTracedAndStopsTheStart) {
  ProgramRun run(folder.path(), locks.path(), "start\nquit\n", {"config=../Elsewhere.ini", "trace=1"});
  const std::string refusal =
      "Command line: \"config=../Elsewhere.ini\" refused: config= takes a file name of at most 79 characters "
      "inside the installation";
  ASSERT_EQ(run.Wait(), 2) << run.Errors();
  // Compared whole, so anything else on the standard error fails the test.
  EXPECT_EQ(run.Errors(), refusal + "\n");
  EXPECT_NE(run.TraceText().find(refusal), std::string::npos) << run.TraceText();
}

TEST_F(ProgramTest, WithoutTraceSwitchNoLogIsWritten) {
  ProgramRun run(folder.path(), locks.path(), "start\nrun 2\nquit\n", {});
  // The clean exit shows that the empty trace is not just a failed start.
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  EXPECT_TRUE(run.TraceText().empty());
}

}  // namespace
