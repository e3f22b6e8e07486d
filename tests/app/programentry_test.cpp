#include "app/programentry.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramEntryTest, PinnedProcessor) {
  struct Case {
    std::uint64_t process, system, pinned;
  };
  const Case cases[] = {
      {0x1, 0xFF, 0},    // already on processor 0 alone: left alone
      {0x4, 0xFF, 0x1},  // on processor 2 alone: moved to the lowest of the system
      {0xFF, 0xFE, 0x2}, // system without processor 0
      {0xFF, 0x0, 0},    // nothing known about the system
      {0x3, 0x1ull << 40, 0},  // only processors beyond the first 32
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChoosePinnedProcessor(c.process, c.system), c.pinned) << std::hex << c.process << " " << c.system;
}

TEST(ProgramEntryTest, CommandLineJoinsArgumentsAndQuotesBlanks) {
  const char* argv[] = {"velora", "trace=2", "+profile", "Jane Doe", "+password", "\"a b\""};
  EXPECT_EQ(JoinCommandLine(6, argv), "trace=2 +profile \"Jane Doe\" +password \"a b\"");
  EXPECT_EQ(JoinCommandLine(1, argv), "");
}

}  // namespace
