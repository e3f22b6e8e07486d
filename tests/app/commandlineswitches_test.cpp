/*
 * Checks how a command line is split into words, which words are refused as unknown switches, and
 * which ones bring up the switch list.
 */
#include "app/commandlineswitches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineSwitchesTest, WordsThatAreNoSwitchAreNamed) {
  struct Case {
    const char* line;
    std::vector<std::string> refused;  // the words named, in order
  };
  // Letter case counts for some words only: RELAUNCHED and +PROFILE pass, while Seed=5 and
  // +FULLPROC are refused.
  const Case cases[] = {
      {"", {}},
      {"trace=2 seed=5 +fullproc +highprio +logtime relaunched noPlayer config=Other.ini", {}},
      {"RELAUNCHED noplayer +PROFILE \"Some One\"", {}},
      {"+profile \"Some One\" seed=3", {}},
      {"+connect 10.0.0.1:5000 trace=1", {}},
      {"+connect trace=1", {}},
      {"Seed=5", {"Seed=5"}},
      {"bogus=1 trace=1 --verbose", {"bogus=1", "--verbose"}},
      {"+FULLPROC", {"+FULLPROC"}},
      {"seedy", {"seedy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> refusals = UnknownSwitchRefusals(c.line);
    // Stops here on a count mismatch, since the loop would index past the end of the shorter list.
    ASSERT_EQ(refusals.size(), c.refused.size());
    // rfind from position 0 matches only at the start, so a hint may follow the fixed text.
    for (std::size_t i = 0; i < refusals.size(); ++i)
      EXPECT_EQ(refusals[i].rfind("Command line: \"" + c.refused[i] + "\" refused: the program has no such switch", 0),
                0u)
          << refusals[i];
  }
  EXPECT_NE(UnknownSwitchRefusals("+FULLPROC")[0].find("letter case included: \"+fullproc\""), std::string::npos);
}

TEST(CommandLineSwitchesTest, HelpIsAskedByItsOwnWordOnly) {
  EXPECT_TRUE(AsksForSwitchList("--help"));
  EXPECT_TRUE(AsksForSwitchList("trace=2 -h"));
  EXPECT_FALSE(AsksForSwitchList("--helpme -hh"));
  const std::string list = SwitchListText();
  EXPECT_NE(list.find("\n  seed=N "), std::string::npos) << list;
  EXPECT_NE(list.find("\n  --help, -h "), std::string::npos) << list;
}

TEST(CommandLineSwitchesTest, QuotedPartsStayOneWord) {
  // Two spaces yield no empty word, but an empty pair of quotes does.
  EXPECT_EQ(CommandLineWords("a \"b c\"  d\t\"\""), (std::vector<std::string>{"a", "b c", "d", ""}));
}

}  // namespace
