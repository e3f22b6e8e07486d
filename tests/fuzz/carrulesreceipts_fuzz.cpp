// The penalty, serve and timing-line records come from peers and replay
// files: whatever kind, length, payload and sender a record claims, receiving
// it must neither crash nor leave a car's rules in a state they cannot have
// (a penalty list beyond six entries or with an unknown kind, negative laps,
// a time that is no number, a lap array beyond what a session keeps).
//
// Input: records of 32 bytes: a kind byte (the receivers' kinds first, then
// any class and type), the length byte, a sender byte, the slot byte and the
// payload. A sender of 0 is this machine; any other is a node whose bits are
// its roles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "fuzzinput.h"
#include "racecontrol/rules/lapcapacity.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/timing/carrulesreceipts.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"
#include "world/events/receivedmessages.h"

namespace {

struct Kind {
  std::int32_t messageClass;
  std::int32_t type;
};
constexpr Kind kKinds[] = {{2, 8}, {2, 9}, {2, 10}, {2, 11}, {3, 6}};
constexpr std::size_t kKindCount = sizeof kKinds / sizeof kKinds[0];
constexpr std::size_t kRecordHeader = 4;
constexpr std::size_t kRecordBytes = 32;
constexpr std::int32_t kCars = 4;

// A node's bits are its roles: 1 hosts, 2 drives slot 2, 4 administers.
class RoleBitPeers : public MessageSource {
 public:
  bool IsHost(std::int32_t node) const override { return (node & 1) != 0; }
  bool OwnsSlot(std::int32_t node, std::int32_t slotId) const override { return (node & 2) != 0 && slotId == 2; }
  bool IsAdministrator(std::int32_t node) const override { return (node & 4) != 0; }
};

struct Session {
  Session() {
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
    for (std::int32_t id = 0; id < kCars; ++id) dynMan.GetSlot(id)->vehicle.SetHoldState(1, false);
    dynMan.RebuildActiveList();
  }
  RoleBitPeers peers;
  EventBuffer events;
  MessageDispatcher dispatcher;
  LocalEventsFeed feed{events, dispatcher};
  ReceivedMessages received{dispatcher};
  VehicleRulesFactory rules;
  CarRulesReceipts receipts{rules, dispatcher};
  LinkRegistration<MessageSource> peersLink{peers};
  LinkRegistration<EventBuffer> eventsLink{events};
  LinkRegistration<SlotRulesFactory> makerLink{rules};
  LinkRegistration<VehicleRulesFactory> rulesLink{rules};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
};

void RequireSane(const VehicleRules& car) {
  Require(car.penaltyCount >= 0 && car.penaltyCount <= VehicleRules::kMaxPenalties, "at most six penalties");
  for (std::int32_t n = 0; n < car.penaltyCount; ++n) {
    const std::int32_t kind = car.penalties[static_cast<std::size_t>(n)].kind;
    Require(kind >= 0 && kind <= 2, "every pending penalty has a kind 0..2");
  }
  Require(car.lapsCompleted >= 0, "laps never negative");
  Require(car.LapCapacity() <= kMaxLapCapacity, "the lap array stays within a session's");
  for (const float time : {car.bestLap, car.lastLapTime, car.lapStartTime, car.totalTime})
    Require(!std::isnan(time), "no time is NaN");
}

// The record of `in`: kind, length, sender and slot bytes, then the payload
// (what the input holds of it, zeros after).
VehicleMessage CompactRecord(const std::uint8_t* in, std::size_t available) {
  const Kind chosen = in[0] < kKindCount ? kKinds[in[0]] : Kind{in[0] >> 5, in[0] & 0x3F};
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(chosen.messageClass, 3, chosen.type, in[1], in[3] & 0x7, Game::kRace1);
  std::memcpy(record.payload.data(), in + kRecordHeader, std::min(available, kRecordBytes) - kRecordHeader);
  record.sourceNode = in[2] & 0x7;
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session* session = new Session;
  game.sessionType = Game::kRace1;
  for (std::int32_t id = 0; id < kCars; ++id) session->rules.Find(id)->InitSession();
  session->events.Reset();
  for (std::size_t at = 0; size >= at + kRecordHeader; at += kRecordBytes) {
    const VehicleMessage record = CompactRecord(data + at, size - at);
    if (record.sourceNode == 0) {
      session->events.Alloc() = record;
    } else {
      session->received.Push(record);
      session->received.Dispatch();
    }
    session->events.Dispatch();
    for (std::int32_t id = 0; id < kCars; ++id) RequireSane(*session->rules.Find(id));
  }
  return 0;
}
