// The network session's tables: the command-line switches, the join
// failures and their texts, and where a received setup is kept.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/services/net.h"
#include "net/session/netcomm.h"
#include "net/session/netcommandline.h"
#include "net/session/receivedsetupname.h"
#include "tempfolder.h"
#include "testtrace.h"

namespace {

// The fallback port: the cases below expect it wherever the address has a colon but the port after
// it is 0 or not a number.
constexpr std::uint16_t kPortStart = 34697;

TEST(NetCommandLine, SwitchesAreReadAsTheSessionExpects) {
  struct Case {
    const char* text;
    bool autoHost;
    bool autoJoin;
    const char* address;
    const char* name;
    const char* gameName;
    int maxPlayers;
  };
  // Player counts are held to 2..104, and 0 means the switch was absent. An address without a
  // colon is dropped and does not join. An unquoted name ends at the first space, and a long one
  // is cut to 30 characters. When +host and +connect both appear, hosting wins and the address
  // stays empty.
  const Case cases[] = {
      {"+maxplayers 1", false, false, "", "", "", 2},
      {"+maxplayers 200", false, false, "", "", "", 104},
      {"+maxplayers 12 +host", true, false, "", "", "", 12},
      {"+connect 10.0.0.5:0", false, true, "10.0.0.5:34697", "", "", 0},
      {"+connect 10.0.0.5:port", false, true, "10.0.0.5:34697", "", "", 0},
      {"+connect 10.0.0.5", false, false, "", "", "", 0},
      {"+connect velora://10.0.0.5:4000/lobby", false, true, "10.0.0.5:4000", "", "", 0},
      {"+connect   10.0.0.5:4000 +name Ann", false, true, "10.0.0.5:4000", "Ann", "", 0},
      {"+name \"Ann Example\" +fullproc", false, false, "", "Ann Example", "", 0},
      {"+name Ann Example", false, false, "", "Ann", "", 0},
      {"+name \"A very long driver name that goes on\"", false, false, "", "A very long driver name that g", "", 0},
      {"+gamename \"Sunday Cup\"", false, false, "", "", "Sunday Cup", 0},
      {"+gamename \"\"", false, false, "", "", "", 0},
      {"+host +connect 10.0.0.5:4000", true, false, "", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const NetCommandLine line = ParseNetCommandLine(c.text, kPortStart);
    EXPECT_EQ(line.autoHost, c.autoHost);
    EXPECT_EQ(line.autoJoin, c.autoJoin);
    EXPECT_EQ(line.autoJoinAddress, c.address);
    EXPECT_EQ(line.networkName, c.name);
    EXPECT_EQ(line.gameName, c.gameName);
    EXPECT_EQ(line.maxPlayers, c.maxPlayers);
  }
}

TEST(NetCommandLine, PortsAndPasswordAreTakenAndThePasswordIsNeverTraced) {
  TempFolder folder;
  // The lambda limits the trace to the parsing, so the log is closed before the values are
  // checked, while the folder outlives it.
  const NetCommandLine line = [&] {
    ScopedTestTrace log(folder.path() + "/");
    NetCommandLine parsed =
        ParseNetCommandLine("+password \"hunter22\" +portstart 40100 +queryportstart 40000 +name Bo", kPortStart);
    const std::vector<std::string> messages = log.Messages();
    for (const std::string& message : messages) EXPECT_EQ(message.find("hunter22"), std::string::npos) << message;
    // Proves that parsing did write lines, so the search above had something to look through.
    EXPECT_FALSE(messages.empty());
    return parsed;
  }();
  EXPECT_EQ(line.gamePassword, "hunter22");
  // Comparing with an optional also fails when the switch was not recognised, since an empty
  // optional equals no port.
  EXPECT_EQ(line.portStart, std::optional<std::uint16_t>(40100));
  EXPECT_EQ(line.queryPortStart, std::optional<std::uint16_t>(40000));
  EXPECT_EQ(line.networkName, "Bo");
}

TEST(JoinFailure, TransportResultsMapToTheMenusTexts) {
  struct Case {
    int transportResult;
    int code;
    const char* text;
  };
  // Results 2 to 5 map to one less, but 6 stays 6 and 7 becomes 5, so no single offset works.
  // Results without their own entry, such as 1 and 99, fall back to 3.
  const Case cases[] = {
      {0, 0, "No join failure."},          {2, 1, "Incompatible game versions."},
      {3, 2, "The game is full."},         {4, 3, "Current session closed."},
      {5, 4, "Bad password."},             {6, 6, "Banned from server."},
      {1, 3, "Current session closed."},   {99, 3, "Current session closed."},
      {7, 5, "Join timed out."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transportResult);
    const int code = NetComm::JoinFailureCode(c.transportResult);
    EXPECT_EQ(code, c.code);
    EXPECT_STREQ(NetCommService::JoinFailureText(code), c.text);
  }
  EXPECT_STREQ(NetCommService::JoinFailureText(5), "Join timed out.");
  // A code outside the table gives the text for no failure.
  EXPECT_STREQ(NetCommService::JoinFailureText(-1), "No join failure.");
}

TEST(ReceivedSetupName, TheFirstFreeNumberInsideTheFolderOrNone) {
  const std::string folder = "Received";
  struct Case {
    const char* driver;
    int taken;  // 01..taken exist
    const char* expected;  // file name, or empty when none is free
  };
  // Each dot, slash, backslash or colon in the driver's name becomes one underscore, so "..\\..\\"
  // turns into six. An empty name becomes "Unknown". Numbers stop at 99: with 98 taken the last is
  // given out, with 99 taken there is no path.
  const Case cases[] = {
      {"Ann Example", 0, "Ann Example01.svm"},
      {"Ann Example", 41, "Ann Example42.svm"},
      {"Ann Example", 98, "Ann Example99.svm"},
      {"Ann Example", 99, ""},
      {"..\\..\\autoexec", 0, "______autoexec01.svm"},
      {"/etc/passwd", 0, "_etc_passwd01.svm"},
      {"", 0, "Unknown01.svm"},
      {"C:evil", 0, "C_evil01.svm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    std::set<std::string> existing;
    // The existing files are named through the same cleaning the search applies, otherwise they
    // would not collide with its candidates.
    const std::string name = PlainSetupName(c.driver);
    for (int n = 1; n <= c.taken; ++n) {
      char number[8];
      std::snprintf(number, sizeof number, "%02d.svm", n);
      existing.insert(name + number);
    }
    const auto exists = [&](const std::string& path) {
      // The callback receives a whole path, while the set holds bare file names. Without a
      // separator, npos + 1 wraps to 0 and the whole string is looked up.
      const std::size_t slash = path.find_last_of("\\/");
      return existing.count(path.substr(slash + 1)) > 0;
    };
    const std::optional<std::string> path = FreeReceivedSetupPath(folder, c.driver, exists);
    if (*c.expected == '\0') {
      EXPECT_FALSE(path.has_value());
      continue;
    }
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->substr(path->find_last_of("\\/") + 1), c.expected);
    // Searching backwards from position 0 can match only at the start, so this requires the path
    // to begin with the folder.
    EXPECT_EQ(path->rfind(folder, 0), 0u) << *path;
  }
}

}  // namespace
