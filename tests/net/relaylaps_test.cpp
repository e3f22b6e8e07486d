// A host and eight client bots over 127.0.0.1 (RelaySession): every bot
// must receive every other car through the host's bandwidth allocator,
// within its byte budget, and the host must show each bot car near where
// it truly is at the same game time, on a clean link and on one that loses
// and delays the bots' states.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "net/session/bandwidthrates.h"
#include "net/support/relaysession.h"

namespace {

constexpr int kBots = 8;
constexpr int kLanKbps = 5000;
constexpr double kRun = 8.0;
constexpr double kWarmUp = 2.0;

// The link and the host's shown position error it allows.
struct LinkCase {
  const char* name;
  Flitwire::LinkFaults faults;
  float median;
  float p99;
};

class RelayLaps : public ::testing::TestWithParam<LinkCase> {};

}  // namespace

TEST_P(RelayLaps, EightBotsSeeEachOtherAndTheHostShowsThemWhereTheyAre) {
  const LinkCase& link = GetParam();
  RelaySession session(kLanKbps);
  ASSERT_TRUE(session.Start(kBots)) << session.failure;
  session.SetFaults(link.faults);
  while (session.Elapsed() < kRun) {
    session.Frame(kWarmUp);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::int32_t budget = RateToBytesPerSecond(kLanKbps);
  const double realSeconds = session.RealElapsed();
  for (const RelaySession::Bot& bot : session.bots) {
    for (const RelaySession::Bot& other : session.bots) {
      if (&other == &bot) continue;
      EXPECT_EQ(bot.seen.count(other.slot), 1u) << bot.slot << " never saw " << other.slot;
    }
    EXPECT_EQ(bot.seen.count(bot.slot), 0u) << "slot " << bot.slot << " was sent its own car";
    EXPECT_LT(bot.bytes / realSeconds, budget);
  }
  ASSERT_GT(session.errors.size(), 100u);
  const float median = RelaySession::Percentile(session.errors, 0.5f);
  const float p99 = RelaySession::Percentile(session.errors, 0.99f);
  std::printf("%s link: host shown position error median %.3f m, 99th percentile %.3f m over %zu samples\n",
              link.name, static_cast<double>(median), static_cast<double>(p99), session.errors.size());
  EXPECT_LT(median, link.median);
  EXPECT_LT(p99, link.p99);
}

INSTANTIATE_TEST_SUITE_P(Links, RelayLaps,
                         ::testing::Values(LinkCase{"clean", {}, 0.1f, 1.0f},
                                           LinkCase{"faulty", {.loss = 0.1, .latencyMs = 80, .jitterMs = 40}, 0.5f,
                                                    3.0f}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });
