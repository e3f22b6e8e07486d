// Processor naming, clock-rate smoothing and wording, and the identification
// of the machine the tests run on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/base/processorname.h"
#include "foundation/base/systeminfo.h"
#include "foundation/engine/enginetimer.h"
#include "foundation/engine/timercounters.h"
#include "platform/clock.h"

namespace {

// Packs processor type, family and model above a fixed low digit of 3 into one signature word, so
// Signature(0, 6, 8) is 0x683, and the classification table below runs on such words. The other
// tests cover the helpers for clock smoothing, wording and speed class, then SystemInfo itself,
// which identifies first and measures the clock only on request. One test installs its own timer
// counters and another creates the engine timers; both undo this before they end.
std::uint32_t Signature(std::uint32_t type, std::uint32_t family, std::uint32_t model) {
  return (type << 12) | (family << 8) | (model << 4) | 0x3;
}

// 2401 is the mean of the eight rounds left without 2390 and 2600: 19208 / 8. With 2390 kept the
// mean would fall just below 2400, and over all ten it would be about 2420.
TEST(SystemInfoTest, SmoothingIgnoresOutliersAndAveragesTheRest) {
  const std::vector<std::uint64_t> rounds{2400, 2390, 2600, 2405, 2398, 2402, 2401, 2399, 2400, 2403};
  EXPECT_EQ(SmoothClockRates(rounds), 2401u);
  EXPECT_EQ(SmoothClockRates({}), 0u);
}

// Gigahertz round to tenths, halves upwards, though two decimals are shown: 2394 gives 2.40, not
// 2.39, and 2450 gives 2.50. 999 stays in megahertz instead of rounding up to 1.00 GHz.
TEST(SystemInfoTest, TextUsesMegahertzBelowOneGigahertz) {
  EXPECT_EQ(ProcessorText("Chip", 2394), "Chip @ 2.40 GHz");
  EXPECT_EQ(ProcessorText("Chip", 999), "Chip @ 999 MHz");
  EXPECT_EQ(ProcessorText("Chip", 1000), "Chip @ 1.00 GHz");
  EXPECT_EQ(ProcessorText("Chip", 2450), "Chip @ 2.50 GHz");
}

TEST(SystemInfoTest, ProcessorTable) {
  struct Case {
    const char* vendor;
    std::uint32_t signature;
    std::uint64_t megahertz;
    const char* name;
    std::uint32_t features;
    std::int32_t speedClass;  // before the clock raise
  };
  // 400 and 401, like 1200 and 1201, straddle a class limit that itself belongs to the lower
  // class. Type 2 puts "Dual" before the name, and an unrecognised vendor's own string becomes the
  // name.
  const Case cases[] = {
      {"GenuineIntel", Signature(0, 5, 4), 200, "Intel Pentium MMX", kFeatureMmx, 0},
      {"GenuineIntel", Signature(0, 6, 8), 400, "Intel Pentium III", kFeatureMmx | kFeatureSse, 1},
      {"GenuineIntel", Signature(0, 6, 8), 401, "Intel Pentium III", kFeatureMmx | kFeatureSse, 2},
      {"GenuineIntel", Signature(2, 15, 2), 2000, "Dual Intel Pentium 4", kFeatureMmx | kFeatureSse, 3},
      {"GenuineIntel", Signature(0, 6, 14), 2000, "", 0, 0},  // model not in the table
      {"GenuineIntel", Signature(1, 6, 8), 500, "Unknown", 0, 0},  // overdrive
      {"AuthenticAMD", Signature(0, 6, 6), 1200, "AMD Athlon (tm) Processor", kFeatureMmx | kFeatureSse, 2},
      {"AuthenticAMD", Signature(0, 6, 6), 1201, "AMD Athlon (tm) Processor", kFeatureMmx | kFeatureSse, 3},
      {"AuthenticAMD", Signature(0, 6, 10), 1800, "AMD Athlon (tm) Processor", kFeatureMmx | kFeatureSse, 3},
      {"AuthenticAMD", Signature(0, 15, 1), 2000, "AMD Athlon64 (tm) Processor", kFeatureMmx | kFeatureSse, 5},
      {"CyrixInstead", Signature(0, 5, 2), 100, "Cyrix 6x86", 0, 0},
      {"CyrixInstead", Signature(0, 5, 7), 100, "Cyrix MediaGX MMX", kFeatureMmx, 0},
      {"OtherMaker", Signature(0, 6, 1), 100, "OtherMaker", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + " " + std::to_string(c.signature) + " " + std::to_string(c.megahertz));
    const ProcessorClass result = ClassifyProcessor(c.vendor, c.signature, c.megahertz);
    EXPECT_EQ(result.name, c.name);
    EXPECT_EQ(result.features, c.features);
    EXPECT_EQ(result.speedClass, c.speedClass);
  }
}

// 1600 lifts class 2 by two steps, but class 4 at 3000 stops at 5.
TEST(SystemInfoTest, FastClocksRaiseTheSpeedClass) {
  EXPECT_EQ(RaiseSpeedClass(2, 1499), 2);
  EXPECT_EQ(RaiseSpeedClass(2, 1600), 4);
  EXPECT_EQ(RaiseSpeedClass(2, 3200), 5);
  EXPECT_EQ(RaiseSpeedClass(4, 3000), 5);
}

TEST(SystemInfoTest, IdentifiesThisMachineWithoutMeasuringUntilAsked) {
  // The real clocks, with the time-stamp readings counted.
  static int stampReads = 0;
  stampReads = 0;
  // The first function scales seconds by 1e7 to match the 10'000'000 ticks per second stated
  // beside it, so the two must change together. The counter is static because a lambda without
  // captures can still reach it.
  static const TimerCounters counting{
      [] { return static_cast<std::uint64_t>(platform::MonotonicSeconds() * 1e7); }, 10'000'000,
      [] { return ++stampReads, platform::CpuTimestamp(); }};
  SetTimerCounters(&counting);
  SystemInfo info;
  const DisplayDriverSummary driver{"offscreen", 1, 2};
  IdentifySystem(info, &driver);
  EXPECT_EQ(stampReads, 0);
  EXPECT_EQ(info.displayDriverName, "offscreen");
  EXPECT_EQ(info.displayDriverValues[1], 2u);
  EXPECT_GT(info.totalPhysicalMemory, 0u);

  const std::uint64_t megahertz = info.ClockRate();
  EXPECT_EQ(stampReads, 2 * SystemInfo::kMeasureRounds);
  // Uninstalled before the remaining checks, so that the counting readings do not stay in force
  // for later tests.
  SetTimerCounters(nullptr);
  EXPECT_GT(megahertz, 100u);
  EXPECT_LT(megahertz, 10'000u);
  const std::string text = info.Text();
  EXPECT_NE(text.find(" @ "), std::string::npos) << text;
  EXPECT_GE(info.SpeedClass(), 0);
  EXPECT_LE(info.SpeedClass(), 5);
}

TEST(SystemInfoTest, ClearForgetsEverything) {
  SystemInfo info;
  info.Identify();
  // A rate that survived Clear would show up in the text below.
  info.SetClockRate(2000);
  info.Clear();
  EXPECT_EQ(info.signature, 0u);
  EXPECT_EQ(info.totalPhysicalMemory, 0u);
  EXPECT_EQ(info.Text(), "Non-compatible CPU @ 0 MHz");
}

TEST(SystemInfoTest, ResetFrameCounterRestartsOnlyExistingTimers) {
  ResetFrameCounter(0);  // no timers yet: nothing happens
  CreateEngineTimers();
  EngineTimerLap(1);
  ResetFrameCounter(1);
  ResetFrameCounter(3);
  EXPECT_GE(EngineTimerLap(1), 0.0);
  FreeEngineTimers();
}

}  // namespace
