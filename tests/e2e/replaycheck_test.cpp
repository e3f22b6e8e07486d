// replaycheck on small hand-written pose traces and results files: what it
// accepts, the first difference it names, and the files it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replayplayback.h"
#include "tempfolder.h"

namespace {

// Two frames of two cars and one sample each; Mia's lap 1 is 80.5 s.
const std::string kTrace =
    "velora-pose-trace 1\n"
    "replay Port Halloran R1 1.Vcr\n"
    "driver 0 Mia Roth\n"
    "driver 1 Ann\n"
    "frame 10.25\n"
    "car 0 12.5 1.25 -40.125 00112233445566aa 1 0.25 80.5\n"
    "car 1 10 1.25 -42 0011223344556677 1 0.25 81\n"
    "frame 50.25\n"
    "car 0 100.5 1.5 -10 00112233445566aa 1 40.25 80.5\n"
    "car 1 99 1.5 -12 0011223344556677 1 40.25 81\n"
    "sample 0 10.125 12.5 1.25 -40.125 00112233445566aa\n"
    "end 2 1\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// `laps` goes in verbatim beside the driver's name, so a case can alter a lap time or the name
// afterwards with Replaced.
std::string Results(const std::string& laps) {
  return "<?xml version=\"1.0\"?>\n<sKarlinXML><RaceResults><Race>\n"
         "<Driver><Name>Mia Roth</Name>" + laps + "</Driver>\n"
         "</Race></RaceResults></sKarlinXML>\n";
}

struct Case {
  const char* what;
  // The comparison asked of replaycheck: "traces" sets the first file against another trace,
  // "timing" against a results file and "samples" against a replay.
  std::string check;
  std::string first;   // the trace
  std::string second;  // a trace or a results file; "" for a missing file
  // 0 when the files agree, 1 when a difference is found, 2 when an input is refused.
  int status;
  const char* message;  // a part of the output
};

TEST(ReplayCheckTest, ComparesTracesAndLapTimesAndRefusesWhatIsNotATrace) {
  // 0.0004 s from the 80.5 s that the trace gives Mia's lap 1, which still has to pass; the later
  // case with 80.5100 is 0.01 s away and has to fail.
  const std::string lap = "<Lap num=\"1\" p=\"1\" et=\"10.0000\">80.5004</Lap>";
  const std::vector<Case> cases = {
      {"the same trace", "traces", kTrace, kTrace, 0, "the same"},
      {"one float's last digit", "traces", kTrace, Replaced(kTrace, "99 1.5", "99.0001 1.5"), 1, "line 10"},
      {"an orientation hash", "traces", kTrace, Replaced(kTrace, "5566aa\nend", "5566ab\nend"), 1, "line 11"},
      {"a frame more", "traces", kTrace,
       Replaced(Replaced(kTrace, "sample", "frame 60\nsample"), "end 2 1", "end 3 1"), 1, "line 11"},
      {"a trace cut short", "traces", kTrace, Replaced(kTrace, "end 2 1\n", ""), 2, "before its end line"},
      {"counts that do not match", "traces", kTrace, Replaced(kTrace, "end 2 1", "end 2 2"), 2, "counts"},
      {"another file", "traces", kTrace, "P3\n1 1\n255\n\x01\x02\x03", 2, "not a pose trace"},
      {"a line too long", "traces", kTrace, Replaced(kTrace, "Ann", std::string(600, 'A')), 2, "longer"},
      {"a car outside a frame", "traces", kTrace, Replaced(kTrace, "frame 10.25\n", ""), 2, "outside a frame"},
      {"a slot out of range", "traces", kTrace, Replaced(kTrace, "car 1 10", "car 105 10"), 2, "car line"},
      {"a missing trace", "traces", kTrace, "", 2, "cannot be read"},
      {"the lap time read out", "timing", kTrace, Results(lap), 0, "1 laps"},
      {"a lap time 0.01 s away", "timing", kTrace, Replaced(Results(lap), "80.5004", "80.5100"), 1, "lap 1"},
      {"a driver the replay lacks", "timing", kTrace, Replaced(Results(lap), "Mia Roth", "Zoe"), 1, "Zoe"},
      {"untimed laps only", "timing", kTrace, Replaced(Results(lap), "80.5004", "--.----"), 1, "no timed lap"},
      {"not a results file", "timing", kTrace, "<html>", 2, "results"},
      {"a replay that is none", "samples", kTrace, "IRSR but not really", 2, "not a replay"},
      {"a missing replay", "samples", kTrace, "", 2, "cannot be read"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first = folder / "first.txt";
    const std::string second = folder / "second.txt";
    WriteWholeFile(first, c.first);
    // All cases share one folder, so the previous case's second file has to go first, or a
    // missing-file case would read it. Removing a file that is not there is no error.
    std::filesystem::remove(second);
    if (!c.second.empty()) WriteWholeFile(second, c.second);
    const ReplayCheckRun run = RunReplayCheck(c.check, first, second);
    // Expectations rather than assertions, so one failing case does not stop the rest of the
    // table.
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

TEST(ReplayCheckTest, AWrongCommandLineIsRefused) {
  // Status 3 sets an unknown check name apart from the 2 of an unreadable file; neither "a" nor
  // "b" is created here.
  EXPECT_EQ(RunReplayCheck("compare", "a", "b").status, 3);
}

}  // namespace
