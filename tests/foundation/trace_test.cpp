/*
 * Drives the one shared trace object through its command line and compares the text it leaves on
 * disk with exact expectations. Each test starts from a closed trace pointed at a Log folder
 * inside its own TempFolder; ParseCommandLine then sets the level and opens the files. Line writes
 * to trace.txt, while BeginFrame and FrameMarker feed tracedyn.txt, which needs level 3. The
 * object outlives each test, so whatever one test changes on it has to be reset for the next.
 */
#include "foundation/base/trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

#include "tempfolder.h"

namespace {

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Closing comes first, so a file opened by an earlier test is let go before the folder
    // changes. A negative logTime means lines carry no uptime; "+logtime" makes it zero or more.
    trace.Close();
    trace.logTime = -1.0f;
    trace.SetLogFolder(logs.folder() + "Log/");
  }
  // Runs before the fixture's members are destroyed, so the log files are closed by the time logs
  // goes away.
  void TearDown() override { trace.Close(); }
  // Tests call this while the trace is still open, so they rely on each line having reached the
  // file when Line returns.
  std::string TraceText() const { return ReadWholeFile(logs / "Log/trace.txt"); }
  std::string FrameText() const { return ReadWholeFile(logs / "Log/tracedyn.txt"); }

  TempFolder logs;
};

TEST_F(TraceTest, CommandLineSetsLevelOnlyForAWholeNumberInItsRange) {
  struct Case {
    const char* commandLine;
    int before;  // the level when the line is read
    int level;
    bool refused;
  };
  // The range is 0 to 3. A refused value leaves the earlier level in place: "trace=4" read at
  // level 1 stays at 1. The key is case-sensitive, so "TRACE=2" counts as another word and is
  // passed over without a refusal.
  const Case cases[] = {
      {"trace=2", 0, 2, false},   {"+fullproc trace=3 +nosound", 0, 3, false},
      {"trace=0", 2, 0, false},   {"TRACE=2", 0, 0, false},
      {"", 0, 0, false},          {"+logtime", 1, 1, false},
      {"trace=x", 0, 0, true},    {"trace=abc", 2, 2, true},
      {"trace=4", 1, 1, true},    {"trace=-1", 1, 1, true},
      {"trace=2x +nosound", 0, 0, true},
  };
  for (const Case& c : cases) {
    trace.Close();
    trace.level = c.before;
    const std::string refusal = trace.ParseCommandLine(c.commandLine);
    EXPECT_EQ(trace.level.load(), c.level) << c.commandLine;
    EXPECT_EQ(!refusal.empty(), c.refused) << c.commandLine << ": " << refusal;
  }
}

TEST_F(TraceTest, OpeningCreatesTheFolderAndWritesHeaderAndPrefixedLines) {
  trace.ParseCommandLine("trace=2");
  // The prefix is the file's base name, cut or padded to 12 columns, then the line number
  // right-aligned in 5. "game" gets 8 blanks and "   42"; a six-digit number widens its column
  // instead of losing a digit. Both kinds of slash end the folder part.
  trace.Line("C:\\src\\app\\game.cpp", 42, "Entered Game::%s()", "Init");
  trace.Line("/work/src/averyveryverylongname.cpp", 123456, "x");
  EXPECT_EQ(TraceText(),
            "\nTRACE LEVEL = 2"
            "\ngame           42: Entered Game::Init()"
            "\naveryveryver123456: x");
}

TEST_F(TraceTest, LogTimePrefixesUptimeInSevenColumns) {
  trace.ParseCommandLine("trace=1 +logtime");
  ASSERT_GE(trace.logTime, 0.0f);
  trace.Line("osman.cpp", 7, "hello");
  const std::string text = TraceText();
  // Four blanks or digits, a digit, the point and one decimal make the seven columns.
  EXPECT_TRUE(std::regex_search(text, std::regex("\n[ 0-9]{4}[0-9]\\.[0-9]s: osman           7: hello$")))
      << text;
}

TEST_F(TraceTest, UnwritableFolderTurnsTracingOff) {
  // A plain file stands where the folder should be, so the folder cannot be created.
  WriteWholeFile(logs / "file", "x");
  trace.SetLogFolder(logs / "file/");
  trace.ParseCommandLine("trace=2");
  EXPECT_EQ(trace.level.load(), 0);
  trace.Line("a.cpp", 1, "dropped");
}

// A link planted at either log file's name never carries the log elsewhere:
// the file it points to keeps its bytes; a plain old log starts empty.
TEST_F(TraceTest, LogFilesAreNeverWrittenThroughALink) {
  for (const char* name : {"trace.txt", "tracedyn.txt"}) {
    SCOPED_TRACE(name);
    trace.Close();
    WriteWholeFile(logs / "outside.txt", "keep me");
    std::filesystem::create_directories(logs / "Log");
    // create_symlink fails if the name exists, and the previous pass left both names behind.
    // Removing a link deletes the link, not the file it points to.
    std::filesystem::remove(logs / "Log/trace.txt");
    std::filesystem::remove(logs / "Log/tracedyn.txt");
    std::filesystem::create_symlink(logs / "outside.txt", logs / (std::string("Log/") + name));
    // Level 3 opens both files, so whichever name is the link gets exercised.
    trace.ParseCommandLine("trace=3");
    trace.Line("a.cpp", 1, "a line");
    trace.BeginFrame();
    trace.FrameMarker('x');
    trace.Close();
    EXPECT_EQ(ReadWholeFile(logs / "outside.txt"), "keep me");
  }
  // A second name of an outside file is replaced, not emptied.
  trace.Close();
  std::filesystem::remove(logs / "Log/trace.txt");
  // A hard link looks like a regular file, so a check for symbolic links alone would miss it and
  // truncating would empty outside.txt too.
  std::filesystem::create_hard_link(logs / "outside.txt", logs / "Log/trace.txt");
  trace.ParseCommandLine("trace=1");
  EXPECT_EQ(TraceText(), "\nTRACE LEVEL = 1");
  EXPECT_EQ(ReadWholeFile(logs / "outside.txt"), "keep me");
  trace.Close();
  std::filesystem::remove(logs / "Log/trace.txt");
  WriteWholeFile(logs / "Log/trace.txt", "an old log");
  trace.ParseCommandLine("trace=1");
  EXPECT_EQ(TraceText(), "\nTRACE LEVEL = 1");
}

TEST_F(TraceTest, FrameFileRestartsAfterItsLimit) {
  trace.ParseCommandLine("trace=3");
  long longest = 0;
  // 1200 frames of 26 letters write 31200 bytes in all, enough to pass the limit.
  for (int frame = 0; frame < 1200; ++frame) {
    trace.BeginFrame();
    for (char letter = 'a'; letter <= 'z'; ++letter) trace.FrameMarker(letter);
    longest = std::max<long>(longest, static_cast<long>(FrameText().size()));
  }
  EXPECT_GE(longest, Trace::kFrameFileLimit);
  // A frame is not split: one that begins at limit - 1 bytes ends at limit + 25.
  EXPECT_LT(longest, Trace::kFrameFileLimit + 26);
  const std::string text = FrameText();
  EXPECT_LT(text.size(), static_cast<std::size_t>(Trace::kFrameFileLimit));
  EXPECT_EQ(text.substr(0, 26), "abcdefghijklmnopqrstuvwxyz");
}

TEST_F(TraceTest, FrameFileOpensOnlyFromLevelThree) {
  struct Case {
    const char* commandLine;
    bool open;
  };
  const Case cases[] = {{"trace=1", false}, {"trace=2", false}, {"trace=3", true}};
  for (const Case& c : cases) {
    trace.Close();
    trace.ParseCommandLine(c.commandLine);
    trace.BeginFrame();
    EXPECT_EQ(trace.IsFrameFileOpen(), c.open) << c.commandLine;
  }
}

TEST_F(TraceTest, LinesFromSeveralThreadsStayWhole) {
  trace.ParseCommandLine("trace=1");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) trace.Line("worker.cpp", t, "thread %d line %d end", t, i);
    });
  for (std::thread& thread : threads) thread.join();
  const std::string text = TraceText();
  // A line broken up by another thread's text would not match, so the count falls below 4 * 200 =
  // 800.
  const std::regex line("\nworker[ ]+[0-9]: thread [0-9] line [0-9]+ end");
  const auto count = std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator());
  EXPECT_EQ(count, 800);
}

TEST_F(TraceTest, LinesAfterCloseAreDropped) {
  trace.ParseCommandLine("trace=1");
  trace.Close();
  trace.Line("late.cpp", 1, "after close");
  TRACE(1, "also dropped");
  EXPECT_EQ(TraceText(), "\nTRACE LEVEL = 1");
}

}  // namespace
