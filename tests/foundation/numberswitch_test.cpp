/*
 * Checks how a number is read from a "key=" switch on the command line. The result has three
 * forms: a value, a refusal text for a switch that is present but unusable, or neither when the
 * switch is absent.
 */
#include "foundation/text/numberswitch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

TEST(NumberSwitchTest, TakesOnlyAWholeNumberInsideTheRange) {
  struct Case {
    const char* commandLine;
    std::optional<std::int64_t> value;
    const char* refused;  // the value named by the refusal; null: none
  };
  // The refused text runs up to the next blank, so "seed=12x +nosound" names "12x" and "seed= 7"
  // names an empty text. 4294967296 is one above the range and must not wrap to 0.
  const Case cases[] = {
      {"seed=7", 7, nullptr},
      {"+fullproc seed=0 trace=2", 0, nullptr},
      {"seed=4294967295", 4294967295LL, nullptr},
      {"", std::nullopt, nullptr},
      {"Seed=7", std::nullopt, nullptr},  // case counts
      {"seed=4294967296", std::nullopt, "4294967296"},
      {"seed=-1", std::nullopt, "-1"},
      {"seed=99999999999999999999999", std::nullopt, "99999999999999999999999"},
      {"seed=abc", std::nullopt, "abc"},
      {"seed=+5", std::nullopt, "+5"},
      {"seed=5.0", std::nullopt, "5.0"},
      {"seed=12x +nosound", std::nullopt, "12x"},
      {"seed= 7", std::nullopt, ""},
      {"seed=", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const NumberSwitch result = ReadNumberSwitch(c.commandLine, "seed=", 0, 4294967295LL);
    // Comparing the optionals keeps a given 0 apart from no value at all.
    EXPECT_EQ(result.value, c.value) << c.commandLine;
    if (c.refused == nullptr) {
      EXPECT_EQ(result.refusal, "") << c.commandLine;
    } else {
      EXPECT_EQ(result.refusal, std::string("Command line: \"seed=") + c.refused +
                                    "\" refused: seed= takes a whole number from 0 to 4294967295")
          << c.commandLine;
    }
  }
}

TEST(NumberSwitchTest, NegativeRangesAreTold) {
  // A minus sign is taken when the range reaches below zero; -6 is refused for lying one below -5.
  const NumberSwitch inside = ReadNumberSwitch("offset=-3", "offset=", -5, 5);
  EXPECT_EQ(inside.value, -3);
  const NumberSwitch below = ReadNumberSwitch("offset=-6", "offset=", -5, 5);
  EXPECT_FALSE(below.value);
  EXPECT_EQ(below.refusal, "Command line: \"offset=-6\" refused: offset= takes a whole number from -5 to 5");
}

}  // namespace
