// What the real program does with input it cannot use: a command-line value
// that is no number or lies outside its range, and a profile that names a
// track the mod does not have. Each is refused with a line that says why and
// a failing exit status, before anything is raced or written; the profile
// stays byte for byte as it was.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "tempfolder.h"

namespace {

// The exit status of a refused command line.
constexpr int kRefusedCommandLine = 2;

// The profile's text with "Scene Description" set to `track`.
std::string WithSceneDescription(const std::string& profile, const std::string& track) {
  static const std::regex line("Scene Description=\"[^\"]*\"");
  return std::regex_replace(profile, line, "Scene Description=\"" + track + "\"");
}

// The value of a key=value line of the profile ("" when it has none).
std::string ProfileValue(const std::string& profile, const std::string& key) {
  std::smatch match;
  return std::regex_search(profile, match, std::regex("\n" + key + "=\"([^\"]*)\"")) ? match[1].str() : "";
}

TEST(CommandLineTest, BadValuesAreRefusedWithTheSwitchAndItsRange) {
  struct Case {
    const char* argument;
    const char* message;
  };
  const Case cases[] = {
      {"seed=abc", "Command line: \"seed=abc\" refused: seed= takes a whole number from 0 to 4294967295"},
      {"seed=-5", "Command line: \"seed=-5\" refused: seed= takes a whole number from 0 to 4294967295"},
      {"seed=99999999999", "Command line: \"seed=99999999999\" refused: seed= takes a whole number from 0 to 4294967295"},
      {"seed=4294967296", "Command line: \"seed=4294967296\" refused: seed= takes a whole number from 0 to 4294967295"},
      {"seed=", "Command line: \"seed=\" refused: seed= takes a whole number from 0 to 4294967295"},
      {"seed=12x", "Command line: \"seed=12x\" refused: seed= takes a whole number from 0 to 4294967295"},
      {"trace=x", "Command line: \"trace=x\" refused: trace= takes a whole number from 0 to 3"},
      {"trace=9", "Command line: \"trace=9\" refused: trace= takes a whole number from 0 to 3"},
      {"trace=-1", "Command line: \"trace=-1\" refused: trace= takes a whole number from 0 to 3"},
      {"Seed=5",
       "Command line: \"Seed=5\" refused: the program has no such switch (switches are written as listed, letter "
       "case included: \"seed=\"); --help lists them"},
      {"bogus=1", "Command line: \"bogus=1\" refused: the program has no such switch; --help lists them"},
      {"config=../Other.ini",
       "Command line: \"config=../Other.ini\" refused: config= takes a file name of at most 79 characters inside "
       "the installation"},
  };
  QuickRaceInstallation installation("KestrelRidge", 2, 1);
  const std::string profile = ReadWholeFile(installation.ProfilePath());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(installation.Run(kRaceScript, {c.argument}), kRefusedCommandLine);
    EXPECT_EQ(installation.errors, std::string(c.message) + "\n");
    EXPECT_EQ(ReadWholeFile(installation.ProfilePath()), profile);
    EXPECT_TRUE(installation.ResultsFiles().empty());
  }
  // Two bad values: both are told, and a good one beside them changes nothing.
  EXPECT_EQ(installation.Run(kRaceScript, {"seed=x", "+fullproc", "trace=7"}), kRefusedCommandLine);
  EXPECT_EQ(installation.errors,
            "Command line: \"trace=7\" refused: trace= takes a whole number from 0 to 3\n"
            "Command line: \"seed=x\" refused: seed= takes a whole number from 0 to 4294967295\n");
  EXPECT_EQ(ReadWholeFile(installation.ProfilePath()), profile);
}

// A malformed VELORA_NET_FAULTS is refused the same way, never ignored.
TEST(CommandLineTest, AMalformedNetworkFaultsVariableIsRefused) {
  QuickRaceInstallation installation("KestrelRidge", 2, 1);
  const std::string profile = ReadWholeFile(installation.ProfilePath());
  EXPECT_EQ(installation.Run(kRaceScript, {"trace=2"}, {{"VELORA_NET_FAULTS", "loss=0.05,latency=sixty"}}),
            kRefusedCommandLine);
  EXPECT_EQ(installation.errors,
            "VELORA_NET_FAULTS=\"loss=0.05,latency=sixty\" is refused: \"latency=sixty\": the value is not a plain "
            "number (the form is loss=0.05,latency=60,jitter=30,reorder=0,dup=0,seed=1: shares from 0 to 1, times in "
            "ms)\n");
  EXPECT_EQ(ReadWholeFile(installation.ProfilePath()), profile);
  EXPECT_TRUE(installation.ResultsFiles().empty());
}

// "--help" and "-h" list the switches, one line each, and do nothing else.
TEST(CommandLineTest, HelpListsTheSwitchesAndRacesNothing) {
  QuickRaceInstallation installation("KestrelRidge", 2, 1);
  const std::string profile = ReadWholeFile(installation.ProfilePath());
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    EXPECT_EQ(installation.Run(kRaceScript, {help}), 0) << installation.errors;
    EXPECT_EQ(installation.errors, "");
    for (const char* line : {"\n  trace=N ", "\n  seed=N ", "\n  config=FILE ", "\n  +profile \"NAME\" ", "\n  noPlayer ",
                             "\n  --help, -h "})
      EXPECT_NE(installation.output.find(line), std::string::npos) << line << "\n" << installation.output;
    EXPECT_EQ(ReadWholeFile(installation.ProfilePath()), profile);
    EXPECT_TRUE(installation.ResultsFiles().empty());
  }
}

// The track is the one "Scene Description" names, on every run: after a run
// wrote "Scene File" for one track, editing "Scene Description" races the
// other; a track the mod does not have is refused and the profile kept.
TEST(TrackChoiceTest, SceneDescriptionChoosesTheTrackOnEveryRun) {
  QuickRaceInstallation installation("KestrelRidge", 2, 1);
  ASSERT_EQ(installation.Run(), 0) << installation.errors << installation.trace;
  EXPECT_NE(installation.trace.find("Quick race on KestrelRidge"), std::string::npos) << installation.trace;
  const std::string written = ReadWholeFile(installation.ProfilePath());
  ASSERT_NE(ProfileValue(written, "Scene File").find("KestrelRidge.SCN"), std::string::npos) << written;

  WriteWholeFile(installation.ProfilePath(), WithSceneDescription(written, "porthalloran"));
  ASSERT_EQ(installation.Run(), 0) << installation.errors << installation.trace;
  EXPECT_NE(installation.trace.find("Quick race on PortHalloran"), std::string::npos) << installation.trace;
  EXPECT_EQ(installation.ResultsFiles().size(), 2u);
  const std::string raced = ReadWholeFile(installation.ProfilePath());
  EXPECT_EQ(ProfileValue(raced, "Scene Description"), "PortHalloran");
  EXPECT_NE(ProfileValue(raced, "Scene File").find("PortHalloran.SCN"), std::string::npos) << raced;
  EXPECT_NE(ProfileValue(raced, "AI Database File").find("PortHalloran.AIW"), std::string::npos) << raced;

  const std::string misspelt = WithSceneDescription(raced, "Kestrel Ridge");
  WriteWholeFile(installation.ProfilePath(), misspelt);
  EXPECT_EQ(installation.Run(), 1);
  EXPECT_NE(installation.errors.find("names the track \"Kestrel Ridge\" (\"Scene Description\"), which is not "
                                     "installed; the tracks there are: KestrelRidge PortHalloran"),
            std::string::npos)
      << installation.errors;
  EXPECT_EQ(ReadWholeFile(installation.ProfilePath()), misspelt);
  EXPECT_EQ(installation.ResultsFiles().size(), 2u);
}

// A profile the program never wrote, naming a missing track: the same
// refusal, and the hand-written file is not rewritten.
TEST(TrackChoiceTest, AMissingTrackInAHandWrittenProfileIsRefused) {
  QuickRaceInstallation installation("Nowhere", 2, 1);
  const std::string profile = ReadWholeFile(installation.ProfilePath());
  EXPECT_EQ(installation.Run(), 1);
  EXPECT_NE(installation.errors.find("names the track \"Nowhere\""), std::string::npos) << installation.errors;
  EXPECT_NE(installation.trace.find("the tracks there are: KestrelRidge PortHalloran"), std::string::npos)
      << installation.trace;
  EXPECT_EQ(ReadWholeFile(installation.ProfilePath()), profile);
  EXPECT_TRUE(installation.ResultsFiles().empty());
}

}  // namespace
