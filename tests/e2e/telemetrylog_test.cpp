// The player's telemetry log in the real program: ten seconds of the A9 GT
// on a Kestrel Ridge test day logged at ten samples a second, read back by
// tools/telemetrydump; and "+gentelem" writing one header per car.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "a9testday.h"
#include "quickraceinstallation.h"

namespace {

// 80 frames of 1/8 s.
constexpr const char* kDriveScript =
    "frametime 0.125\n"
    "inputs 0 0 1 0 0 -2\n"
    "inputs 3 0 1 1 0 1\n"
    "inputs 4 0.6 0 0.4 0 1\n"
    "inputs 5 1 0 0 0 1\n"
    "inputs 8 1 0 0 0 2\n"
    "start\n"
    "run 80\n"
    "quit\n";

std::string Dump(const std::string& log, int& code) {
  const std::string command = std::string(VELORA_TELEMETRYDUMP) + " '" + log + "' --setup";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::size_t Count(const std::string& dump, const std::string& name) {
  const std::size_t at = dump.find("\n" + name + " ");
  return at == std::string::npos ? 0 : std::strtoul(dump.c_str() + at + name.size() + 2, nullptr, 10);
}

TEST(TelemetryLogTest, TenSecondsOfTheA9GTAreLoggedWithItsSetup) {
  QuickRaceInstallation installation("KestrelRidge", 0, 1);
  WriteA9TestDayProfile(installation);
  {
    std::string profile = ReadWholeFile(installation.ProfilePath());
    profile += "Data Acquisition Rate=\"10\"\n";
    WriteWholeFile(installation.ProfilePath(), profile);
  }
  ASSERT_EQ(installation.Run(kDriveScript), 0) << installation.errors << installation.trace;
  const std::string log = installation.folder / "UserData/vehicledata.spt";
  ASSERT_TRUE(std::filesystem::exists(log)) << installation.trace;
  int code = 0;
  const std::string dump = Dump(log, code);
  EXPECT_EQ(code, 0) << dump;
  EXPECT_NE(dump.find("\ncheck ok\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\nchannels 57\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("vehicle-file "), std::string::npos) << dump;
  EXPECT_NE(dump.find("A9GT.VEH"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\ntrack KestrelRidge\n"), std::string::npos) << dump;
  // A sample every 36 steps, a status record every 360: ten samples a
  // second, and the nine or fewer of a last unfinished second.
  const std::size_t samples = Count(dump, "samples");
  const std::size_t status = Count(dump, "status");
  EXPECT_GE(status, 8u) << dump;
  EXPECT_GE(samples, 10 * status) << dump;
  EXPECT_LT(samples, 10 * status + 10) << dump;
  // The car drove on the track's baseline setup, chosen as its favourite.
  EXPECT_NE(dump.find("Kestrel Ridge baseline"), std::string::npos) << dump;
}

// The computer cars of a race read their setups for the track and session.
TEST(TelemetryLogTest, ComputerCarsReadTheirTrackSetups) {
  QuickRaceInstallation installation("KestrelRidge", 3, 1);
  ASSERT_EQ(installation.Run("start\nrun 40\nquit\n"), 0) << installation.errors << installation.trace;
  EXPECT_NE(installation.trace.find("KestrelRidge.race.svm\""), std::string::npos) << installation.trace;
  EXPECT_EQ(installation.trace.find("could not be read"), std::string::npos) << installation.trace;
}

TEST(TelemetryLogTest, GenTelemWritesOneHeaderPerCar) {
  QuickRaceInstallation installation("KestrelRidge", 0, 1);
  WriteA9TestDayProfile(installation);
  ASSERT_EQ(installation.Run("start\nrun 2\nquit\n", {"trace=2", "+gentelem"}), 0)
      << installation.errors << installation.trace;
  std::size_t headers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(installation.folder / "UserData/Log")) {
    if (entry.path().extension() != ".spt") continue;
    ++headers;
    int code = 0;
    const std::string dump = Dump(entry.path().string(), code);
    EXPECT_EQ(code, 0) << dump;
    EXPECT_NE(dump.find("\nsamples 0\nstatus 0\nevents 0\ncheck ok\n"), std::string::npos) << dump;
    EXPECT_NE(entry.path().filename().string().find(".KestrelRidge.spt"), std::string::npos);
  }
  EXPECT_GE(headers, 3u) << installation.trace;
}

}  // namespace
