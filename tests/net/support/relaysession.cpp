/*
 * Drives a host session and its bots from the calling thread and measures how far the host's
 * smoothed cars stray from their course. Start hosts, joins the bots one after another and sets
 * the clocks; Frame, called repeatedly once Start has returned true, sends due states, runs the
 * host, samples the smoothing and counts what came back. Game time lives in clock_, capped per
 * frame, with real time kept beside it for budgets and timings.
 */
#include "net/support/relaysession.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/bandwidthallocator.h"
#include "net/session/bandwidthrates.h"
#include "net/session/dispatcher.h"
#include "net/session/dispatchrecords.h"
#include "net/session/remotesamples.h"
#include "net/session/remotesmoothing.h"
#include "platform/clock.h"
#include "profile/session/ratecodes.h"
#include "profile/session/serverinfo.h"
#include "world/events/messagesource.h"

namespace {

using VSM = VehicleStateMessage;

constexpr int kPractice = 1;

double RealNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

VehicleMessage RelaySession::StateOf(int bot, double t) const {
  const CourseState truth = course_->At(bot, t);
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(0, 0, 11, VSM::kFullLength, 0, kPractice);
  record.time = static_cast<float>(t);
  VSM::SetPosition(record, truth.position);
  VSM::SetOrientation(record, {0.0f, truth.heading, 0.0f});
  VSM::PackLinearVelocity(record, truth.velocity);
  VSM::PackHorizontalVector(record, truth.acceleration);
  return record;
}

// Without a course, course_ points at this object's own circle_, so a copied session would point
// into the one it came from.
RelaySession::RelaySession(std::int32_t rateKbps, const BotCourse* course)
    : rate_(rateKbps), course_(course != nullptr ? course : &circle_) {}

RelaySession::~RelaySession() {
  // The host leaves before the options change under it. The options are global, so the rate and
  // player limit go back to their defaults for later tests in the process.
  host.Exit();
  multiplayerOptions.upstreamRatedKbps.Set(multiplayerOptions.upstreamRatedKbps.defaultValue);
  multiplayerOptions.maxMpPlayers.Set(multiplayerOptions.maxMpPlayers.defaultValue);
}

bool RelaySession::Start(int botCount) {
  game.sessionType = kPractice;
  multiplayerOptions.portStart.Set(TestBasePort());
  multiplayerOptions.upstreamRatedKbps.Set(rate_);
  multiplayerOptions.maxMpPlayers.Set(botCount + 1);
  // Bot::lastSent begins at -1, so with the clock at 10 a bot's first frame finds 11 seconds
  // passed and sends at once, given a shorter interval.
  links.clock.clock = kStart;
  if (host.Enter() != 0) {
    failure = "the host did not enter";
    return false;
  }
  ServerInfo description;
  description.Reset();
  description.sessionName[0] = 'L';
  description.rate = EncodeRateByte(rate_);
  if (!host.Host(description, "")) {
    failure = "the host did not host";
    return false;
  }
  host.Data().allocator->Reset(rate_);
  host.SynchronizeWithServer();
  // What the vehicles' receipt does with a bot car's state on the host.
  host.Data().dispatcher->SetReceiveQueue([this](const VehicleMessage& record) {
    // The sample is stored under the host's current game time, which Frame sets before it runs the
    // host.
    if (record.Class() == 0 && record.SlotId() < NetCommData::kSlotCount)
      host.Data().remote->StoreVehicleSample(record.SlotId(), record, static_cast<float>(links.clock.clock));
  });
  MessageDispatcher::Receipt state;
  state.messageClass = 0;
  state.type = 11;
  state.senders = MessageSource::kLocal | MessageSource::kSlotOwner;
  state.maxLength = VSM::kFullLength;
  state.handler = [](const VehicleMessage&, std::uint32_t) {};
  links.receipts.Add(state);

  ServerInfo published;
  std::uint16_t port = 0;
  // The port is read back because the search that begins at TestBasePort may settle on another
  // one.
  if (!host.GetSessionInfo(published, &port)) {
    failure = "no session description";
    return false;
  }
  const std::string address = "127.0.0.1:" + std::to_string(port);
  // Sized once before the loop, so the Bot references taken below are not invalidated by growth.
  bots.resize(static_cast<std::size_t>(botCount));
  for (int b = 0; b < botCount; ++b) {
    Bot& bot = bots[static_cast<std::size_t>(b)];
    bot.path = std::make_unique<Flitwire::FaultyLink>(static_cast<std::uint32_t>(40 + b));
    EndpointOptions options;
    // A raw pointer: Bot declares path before link, so the link is destroyed first.
    options.link = bot.path.get();
    bot.link = std::make_unique<ClientBot>(options);
    if (!bot.link->Join(address)) {
      failure = "bot " + std::to_string(b) + " did not join";
      return false;
    }
    const std::string name = "Bot" + std::to_string(b);
    PlayerNodeInfo record = ClientBot::Record(name, 3);
    record.rate = EncodeRateByte(rate_);
    bot.link->Publish(record);
    JoinRequestMessage join;
    join.hasPayload = true;
    join.participation = 3;
    join.identity = static_cast<std::int16_t>(b + 1);
    join.name = name;
    bot.link->Send(join.Build(kPractice));
    // The host has to run inside the condition, because this same thread drives both sides and the
    // request would otherwise go unanswered.
    const bool verified = WaitUntil([&] {
      HostFrame();
      bot.link->Pump();
      const VehicleMessage* verify = bot.link->Last(3, 2);
      if (verify == nullptr) return false;
      bot.slot = verify->ReadU8(2);
      return true;
    });
    // The range check also guards the index into cars below, since a byte can hold up to 255.
    if (!verified || bot.slot >= NetCommData::kSlotCount) {
      failure = "bot " + std::to_string(b) + " got no slot";
      return false;
    }
    links.cars.cars[static_cast<std::size_t>(bot.slot)].controlKind = SessionCar::kRemote;
    // Join traffic is dropped so that Frame's byte and location counts start from nothing.
    bot.link->received.clear();
  }
  interval_ = VehicleUpdateIntervalFor(false, rate_, rate_, botCount + 1);
  startReal_ = RealNow();
  // Taken after the joins, so the time they needed does not count as the first frame's step.
  lastReal_ = startReal_;
  clock_ = kStart;
  nextSmooth_ = kStart;
  return true;
}

void RelaySession::SetFaults(const Flitwire::LinkFaults& faults) {
  for (Bot& bot : bots) bot.path->SetFaults(faults);
}

float RelaySession::Percentile(std::vector<float> values, float share) {
  if (values.empty()) return 0.0f;
  std::sort(values.begin(), values.end());
  // The index is rounded down: for 1, 2, 3, 4, 10 and a share of 0.95 it is 3.8, cut to 3, which
  // gives 4. The values came by copy, so sorting leaves the caller's order alone.
  return values[static_cast<std::size_t>(share * static_cast<float>(values.size() - 1))];
}

double RelaySession::RealElapsed() const { return RealNow() - startReal_; }

void RelaySession::HostFrame() {
  host.RebuildNodeTables(false);
  host.ReceiveHook();
  host.SendStep();
}

void RelaySession::Frame(double warmUp) {
  const double real = RealNow();
  const double realStep = real - lastReal_;
  lastReal_ = real;
  // A real step of 0.2 s moves the game clock by 0.05 s, while realFrame below still reports the
  // full 0.2.
  clock_ += std::min(realStep, kLongestFrame);
  const double now = clock_;
  links.clock.frame = now - links.clock.clock;
  links.clock.realFrame = realStep;
  links.clock.clock = now;
  for (std::size_t b = 0; b < bots.size(); ++b) {
    Bot& bot = bots[b];
    // A send waits for the first frame at or after the interval: at 0.1 s with frames of 0.03 s,
    // bots send every 0.12 s. Since lastSent becomes now, lateness is not made up by a burst.
    if (now - bot.lastSent < interval_) continue;
    bot.link->Send(StateOf(static_cast<int>(b), now));
    bot.lastSent = now;
  }
  const double hostStart = RealNow();
  const double hostProcessorStart = platform::ThreadProcessorSeconds();
  HostFrame();
  lastHostProcessorSeconds = platform::ThreadProcessorSeconds() - hostProcessorStart;
  lastHostSeconds = RealNow() - hostStart;
  // Smoothing advances in fixed steps however long the frame was, so one frame may run several
  // steps or none.
  for (; nextSmooth_ <= now; nextSmooth_ += RemoteSmoothing::kStep) {
    for (std::size_t b = 0; b < bots.size(); ++b) {
      VehicleMessage shown;
      if (!host.Data().remote->SmoothRemoteVehicle(bots[b].slot, shown, static_cast<float>(nextSmooth_), kPractice))
        continue;
      // Tested after the smoothing call, so the smoother still advances during the warm-up and
      // just the measuring is skipped.
      if (nextSmooth_ < kStart + warmUp) continue;
      const Vector3 at = VSM::GetPosition(shown);
      const Vector3 truth = course_->At(static_cast<int>(b), nextSmooth_).position;
      errors.push_back(std::hypot(at.x - truth.x, at.z - truth.z));
    }
  }
  for (Bot& bot : bots) {
    bot.link->Pump();
    for (const VehicleMessage& record : bot.link->received) {
      // Counted before the filter below, so bytes covers all received messages and locations a
      // part of them.
      bot.bytes += record.Length() + VehicleMessage::kWireHeaderSize;
      if (record.Class() != 0 || record.Type() < 7 || record.Type() > 48) continue;
      bot.seen.insert(record.SlotId());
      ++bot.locations;
    }
    bot.link->received.clear();
  }
}
