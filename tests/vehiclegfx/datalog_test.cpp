// The telemetry log through real files, read back by tools/telemetrydump.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>

#include "foundation/messages/wearstaterecord.h"
#include "tempfolder.h"
#include "vehiclegfx/datalog.h"
#include "vehiclegfx/datalogformat.h"

namespace {

// The dump's output and exit code.
std::string Dump(const std::string& log, int& code, const char* option = "") {
  // popen runs the command through a shell, so single quotes keep a log path with spaces as one
  // argument. The option stays unquoted and is split by the shell as usual.
  const std::string command = std::string(VELORA_TELEMETRYDUMP) + " '" + log + "' " + option;
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  // pclose waits for the tool to end and returns a wait status, not the exit code, so the status
  // has to be unpacked.
  const int status = pclose(pipe);
  // An end by signal gives -1, which no expected exit code here (0 or 2) can match.
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

DataLogHeader SampleHeader(const std::string& setupFile) {
  DataLogHeader header;
  header.driver = "Ada Quill";
  header.vehicleName = "Arvane A9 GT";
  header.vehicleFile = "Meridian\\Arvane\\A9GT.veh";
  header.track = "KestrelRidge";
  header.setupFile = setupFile;
  // The index goes into each check, so the entries are not simply one repeated input.
  for (std::size_t k = 0; k < header.fileChecks.size(); ++k) header.fileChecks[k] = datalogformat::MixCheck(7, k);
  return header;
}

// The physics loop's calls for `steps` steps of 1/360 s.
void Drive(DataLog& log, std::int32_t steps) {
  DataLogSample sample;
  for (std::int32_t step = 1; step <= steps; ++step) {
    // At interval 36, 359 steps write nine samples (36 to 324) and 360 steps write ten.
    if (step % log.Interval() != 0) continue;
    sample.values[0] = static_cast<float>(step) / 360.0f;
    log.WriteSample(sample);
    // Reached only if the interval divides 360, because other steps have already been skipped. The
    // sample of step 360 goes in before the status record.
    if (step % 360 == 0) log.WriteStatus(0x40000001u, DataLogWeather{{0.1f, 0.2f, 0.3f}, 18.0f, 25.0f});
  }
}

TEST(DataLogRulesTest, RatesGiveIntervalsAndSessionsDecide) {
  struct Case {
    std::int32_t rate;
    std::int32_t interval;
  };
  // Rate 40 gives 360 / 40 = 9 steps. Rate 100 gives 9 as well, so sampling gets no denser than
  // that. Rate 16 would need 22.5 steps and gets 18, which is 20 samples a second.
  for (const Case& c : {Case{40, 9}, Case{4, 90}, Case{1, 360}, Case{100, 9}, Case{16, 18}, Case{10, 36}}) {
    EXPECT_EQ(DataLog::IntervalForRate(c.rate), c.interval) << c.rate;
  }
  EXPECT_FALSE(DataLog::Wanted("log.spt", 0, 0, true));
  EXPECT_FALSE(DataLog::Wanted("", 10, 0, true));
  // With the last argument false, 10 and 13 as third argument are refused and 9 is accepted; with
  // it true, 13 is accepted too.
  EXPECT_FALSE(DataLog::Wanted("log.spt", 10, 10, false));
  EXPECT_FALSE(DataLog::Wanted("log.spt", 10, 13, false));
  EXPECT_TRUE(DataLog::Wanted("log.spt", 10, 13, true));
  EXPECT_TRUE(DataLog::Wanted("log.spt", 10, 9, false));
}

TEST(DataLogFileTest, TenSecondsAtRateTenReadBack) {
  TempFolder folder;
  const std::string setup = folder.folder() + "car.svm";
  { std::ofstream(setup) << "[GENERAL]\nNotes=\"logged\"\n"; }
  const std::string path = folder.folder() + "drive.spt";
  DataLog log;
  ASSERT_TRUE(log.Open(path, 10, SampleHeader(setup), 0x1234abcdu));
  EXPECT_EQ(log.Interval(), 36);
  // Opening may flush on its own, so later counts are compared with this one.
  const std::int64_t flushesAfterHeader = log.FlushCount();
  Drive(log, 360 - 1);
  // Samples stay in memory until the second's status record.
  EXPECT_EQ(log.FlushCount(), flushesAfterHeader);
  // Drive counts from step 1 again, so this call adds ten samples to the earlier nine and reaches
  // the only status record: 19 and 1 in the dump.
  Drive(log, 360);
  EXPECT_EQ(log.FlushCount(), flushesAfterHeader + 1);

  // Cut short while open: complete up to its last second, no check value yet.
  int code = 0;
  std::string out = Dump(path, code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("samples 19\nstatus 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("check open"), std::string::npos) << out;

  log.WriteEvent(0, 12.5f);
  log.WriteEvent(1, 14.0f);
  // Closing is what turns the dump's "check open" into "check ok", so it has to come before the
  // second dump.
  log.Close();
  out = Dump(path, code, "--setup");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("driver Ada Quill\nvehicle Arvane A9 GT\nvehicle-file Meridian\\Arvane\\A9GT.veh\n"
                     "track KestrelRidge\nchannels 57\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("samples 19\nstatus 1\nevents 2\ncheck ok\n"), std::string::npos) << out;
  // The blank line is expected: the setup text ends with its own newline and another follows
  // before the end marker.
  EXPECT_NE(out.find("setup-begin\n[GENERAL]\nNotes=\"logged\"\n\nsetup-end"), std::string::npos) << out;

  // One changed byte breaks the check value.
  std::fstream damage(path, std::ios::in | std::ios::out | std::ios::binary);
  // Opening for both reading and writing keeps the file's contents, so one byte is replaced and
  // the length stays the same.
  damage.seekp(60);
  damage.put('#');
  damage.close();
  Dump(path, code);
  EXPECT_EQ(code, 2);
}

TEST(DataLogFileTest, MissingSetupAndUnwritableLog) {
  TempFolder folder;
  DataLog log;
  const std::string path = folder.folder() + "nosetup.spt";
  // An absent setup file does not stop the log from opening; the dump then reports 0 setup bytes.
  ASSERT_TRUE(log.Open(path, 40, SampleHeader(folder.folder() + "absent.svm"), 1));
  log.Close();
  int code = 0;
  const std::string out = Dump(path, code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("setup-bytes 0\nsamples 0\n"), std::string::npos) << out;
  EXPECT_FALSE(log.Open(folder.folder() + "no/such/folder.spt", 40, SampleHeader(""), 1));
  EXPECT_FALSE(log.IsOpen());
}

TEST(DataLogViewerTest, StartsWithAnArgumentVectorNeverAShell) {
  TempFolder folder;
  // The log's name would run a second command under a shell.
  const std::string log = folder.folder() + "a b;touch velora-injected";
  // "touch" creates the file its argument names, so a file with the complete name shows that the
  // name arrived as one argument.
  ASSERT_TRUE(DataLog::LaunchViewer("touch", log));
  // The viewer runs as a separate process and may finish after LaunchViewer returns, so the test
  // polls for up to 500 x 10 ms = 5 s.
  for (int wait = 0; wait < 500 && !std::filesystem::exists(log); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(std::filesystem::exists(log));
  // Checked after the wait, when the viewer has had time to act. The relative name is looked up in
  // the test's working directory, which a started shell would inherit.
  EXPECT_FALSE(std::filesystem::exists("velora-injected"));
  EXPECT_FALSE(DataLog::LaunchViewer("no-such-viewer-program", log));
  // The program exists here, so it is the 300-character log name that gets refused.
  EXPECT_FALSE(DataLog::LaunchViewer("touch", std::string(300, 'x')));
  EXPECT_FALSE(DataLog::LaunchViewer("", log));
}

}  // namespace
