// A host and eight client bots over 127.0.0.1, each bot driving its car
// round a circle and sending its state at the interval its link allows.
// The host smooths every bot car as its vehicle updates would (40 a
// second) and compares the shown position with the bot's true one at the
// same game time; every bot must receive every other car through the
// host's bandwidth allocator, within its byte budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/bandwidthallocator.h"
#include "net/session/bandwidthrates.h"
#include "net/session/dispatcher.h"
#include "net/session/dispatchrecords.h"
#include "net/session/netcomm.h"
#include "net/session/remotesamples.h"
#include "net/session/remotesmoothing.h"
#include "net/support/clientbot.h"
#include "net/support/hostlinks.h"
#include "profile/session/ratecodes.h"
#include "profile/session/serverinfo.h"
#include "world/events/messagesource.h"

namespace {

using VSM = VehicleStateMessage;

constexpr int kPractice = 1;
constexpr int kBots = 8;
constexpr int kLanKbps = 5000;
constexpr float kRadius = 120.0f;
constexpr float kSpeed = 30.0f;
constexpr double kStart = 10.0;
constexpr double kRun = 8.0;
constexpr double kWarmUp = 2.0;

// Where bot b's car is at game time t: round the circle, each car a share
// of a lap ahead of the last.
Vector3 TruePosition(int bot, double t, Vector3* velocity = nullptr, Vector3* acceleration = nullptr,
                     float* heading = nullptr) {
  const double angle = static_cast<double>(kSpeed / kRadius) * t + 0.7 * bot;
  const auto c = static_cast<float>(std::cos(angle));
  const auto s = static_cast<float>(std::sin(angle));
  if (velocity != nullptr) *velocity = {-kSpeed * s, 0.0f, kSpeed * c};
  if (acceleration != nullptr) *acceleration = {-kSpeed * kSpeed / kRadius * c, 0.0f, -kSpeed * kSpeed / kRadius * s};
  if (heading != nullptr) *heading = std::atan2(-s, c);
  return {kRadius * c, 0.0f, kRadius * s};
}

VehicleMessage StateOf(int bot, double t) {
  Vector3 velocity;
  Vector3 acceleration;
  float heading = 0.0f;
  const Vector3 position = TruePosition(bot, t, &velocity, &acceleration, &heading);
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(0, 0, 11, VSM::kFullLength, 0, kPractice);
  record.time = static_cast<float>(t);
  VSM::SetPosition(record, position);
  VSM::SetOrientation(record, {0.0f, heading, 0.0f});
  VSM::PackLinearVelocity(record, velocity);
  VSM::PackHorizontalVector(record, acceleration);
  return record;
}

float Percentile(std::vector<float> values, float share) {
  if (values.empty()) return 0.0f;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<float>(values.size() - 1));
  return values[at];
}

class RelayLaps : public ::testing::Test {
 protected:
  void SetUp() override {
    game.sessionType = kPractice;
    multiplayerOptions.portStart.Set(TestBasePort());
    multiplayerOptions.upstreamRatedKbps.Set(kLanKbps);
    ASSERT_EQ(host.Enter(), 0);
    ServerInfo description;
    description.Reset();
    description.sessionName[0] = 'L';
    description.rate = EncodeRateByte(kLanKbps);
    ASSERT_TRUE(host.Host(description, ""));
    host.Data().allocator->Reset(kLanKbps);
    host.SynchronizeWithServer();
    host.Data().dispatcher->SetReceiveQueue([this](const VehicleMessage& r) { OnHostRecord(r); });
    MessageDispatcher::Receipt state;
    state.messageClass = 0;
    state.type = 11;
    state.senders = MessageSource::kLocal | MessageSource::kSlotOwner;
    state.maxLength = VSM::kFullLength;
    state.handler = [](const VehicleMessage&, std::uint32_t) {};
    receipts.Add(state);
  }
  void TearDown() override {
    host.Exit();
    multiplayerOptions.upstreamRatedKbps.Set(multiplayerOptions.upstreamRatedKbps.defaultValue);
  }

  // What the vehicles' receipt does with a bot car's state on the host.
  void OnHostRecord(const VehicleMessage& record) {
    if (record.Class() == 0 && record.SlotId() < NetCommData::kSlotCount)
      host.Data().remote->StoreVehicleSample(record.SlotId(), record, static_cast<float>(clock.clock));
  }

  void HostFrame() {
    host.RebuildNodeTables(false);
    host.ReceiveHook();
    host.SendStep();
  }

  std::string HostAddress() {
    ServerInfo description;
    std::uint16_t port = 0;
    EXPECT_TRUE(host.GetSessionInfo(description, &port));
    return "127.0.0.1:" + std::to_string(port);
  }

  HostLinks links;
  SessionClockStub& clock = links.clock;
  SessionCars& cars = links.cars;
  MessageDispatcher& receipts = links.receipts;
  NetComm host;
};

}  // namespace

TEST_F(RelayLaps, EightBotsSeeEachOtherAndTheHostShowsThemWhereTheyAre) {
  struct Bot {
    std::unique_ptr<ClientBot> link = std::make_unique<ClientBot>();
    int slot = -1;
    double lastSent = -1.0;
    std::set<int> seen;
    double bytes = 0.0;
  };
  std::vector<Bot> bots(kBots);
  clock.clock = kStart;
  for (int b = 0; b < kBots; ++b) {
    Bot& bot = bots[static_cast<std::size_t>(b)];
    ASSERT_TRUE(bot.link->Join(HostAddress()));
    PlayerNodeInfo record = ClientBot::Record("Bot" + std::to_string(b), 3);
    record.rate = EncodeRateByte(kLanKbps);
    bot.link->Publish(record);
    JoinRequestMessage join;
    join.hasPayload = true;
    join.participation = 3;
    join.identity = static_cast<std::int16_t>(b + 1);
    join.name = "Bot" + std::to_string(b);
    bot.link->Send(join.Build(kPractice));
    ASSERT_TRUE(WaitUntil([&] {
      HostFrame();
      bot.link->Pump();
      const VehicleMessage* verify = bot.link->Last(3, 2);
      if (verify == nullptr) return false;
      bot.slot = verify->ReadU8(2);
      return true;
    }));
    ASSERT_LT(bot.slot, 71);
    cars.cars[static_cast<std::size_t>(bot.slot)].controlKind = SessionCar::kRemote;
    bot.link->received.clear();
  }
  const float interval = VehicleUpdateIntervalFor(false, kLanKbps, kLanKbps, kBots + 1);

  std::vector<float> errors;
  const auto start = std::chrono::steady_clock::now();
  double nextSmooth = kStart;
  for (;;) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed > kRun) break;
    const double now = kStart + elapsed;
    clock.frame = now - clock.clock;
    clock.clock = now;
    for (int b = 0; b < kBots; ++b) {
      Bot& bot = bots[static_cast<std::size_t>(b)];
      if (now - bot.lastSent >= interval) {
        bot.link->Send(StateOf(b, now));
        bot.lastSent = now;
      }
    }
    HostFrame();
    for (; nextSmooth <= now; nextSmooth += RemoteSmoothing::kStep) {
      for (int b = 0; b < kBots; ++b) {
        VehicleMessage shownState;
        if (!host.Data().remote->SmoothRemoteVehicle(bots[static_cast<std::size_t>(b)].slot, shownState,
                                                     static_cast<float>(nextSmooth), kPractice))
          continue;
        if (nextSmooth < kStart + kWarmUp) continue;
        const Vector3 shownAt = VSM::GetPosition(shownState);
        const Vector3 truth = TruePosition(b, nextSmooth);
        errors.push_back(std::hypot(shownAt.x - truth.x, shownAt.z - truth.z));
      }
    }
    for (Bot& bot : bots) {
      bot.link->Pump();
      for (const VehicleMessage& r : bot.link->received) {
        bot.bytes += r.Length() + VehicleMessage::kWireHeaderSize;
        if (r.Class() == 0 && r.Type() >= 7 && r.Type() <= 48) bot.seen.insert(r.SlotId());
      }
      bot.link->received.clear();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  const std::int32_t budget = RateToBytesPerSecond(kLanKbps);
  for (const Bot& bot : bots) {
    for (const Bot& other : bots) {
      if (&other == &bot) continue;
      EXPECT_TRUE(bot.seen.count(other.slot) == 1) << bot.slot << " never saw " << other.slot;
    }
    EXPECT_FALSE(bot.seen.count(bot.slot) == 1) << "slot " << bot.slot << " was sent its own car";
    EXPECT_LT(bot.bytes / kRun, budget);
  }
  ASSERT_GT(errors.size(), 100u);
  const float median = Percentile(errors, 0.5f);
  const float p99 = Percentile(errors, 0.99f);
  std::printf("host shown position error: median %.3f m, 99th percentile %.3f m over %zu samples\n",
              static_cast<double>(median), static_cast<double>(p99), errors.size());
  EXPECT_LT(median, 0.1f);
  EXPECT_LT(p99, 1.0f);
}
