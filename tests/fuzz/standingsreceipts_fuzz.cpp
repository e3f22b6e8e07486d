// The standings and back-of-grid receivers take records from peers: whatever
// length, slot ids, scored count and sender a record claims, receiving it
// must neither crash nor leave a place table or grid the field cannot have
// (a slot id of no car, a place beyond the table, a grid position outside
// 1..the field).
//
// Input: a first byte choosing the field (0..104 cars); then per record of
// 128 bytes: a kind byte (0 standings, 1 back of grid, else any class and
// type), a length byte pair, a state byte (bits 0-1 the sender: this
// machine, the host, the owner of slot 2, a stranger; bit 2 the host's
// role; bit 3 a replay playing; bit 4 the warm-up), the header's slot id and
// the payload bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/game.h"
#include "app/services/camera.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "../support/racecontrolrig.h"
#include "../support/sessionpeers.h"
#include "fuzzinput.h"
#include "racecontrol/rules/vehiclerules.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/events/messagesource.h"

namespace {

constexpr std::size_t kRecordHeader = 5;
constexpr std::size_t kRecordBytes = 128;

struct Session : RaceControlRig {
  SessionPeers peers;
  SwitchedReplay replay;
  LinkRegistration<MessageSource> peersLink{peers};
  LinkRegistration<ReplayService> replayLink{replay};
  LinkRegistration<SlotRulesFactory> rulesMaker{rules};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
};

void RequireSane(Session& session, std::int32_t cars) {
  for (const std::uint8_t id : session.steward.places.slots)
    Require(id == PlaceTable::kEmpty || id < cars, "the place table names cars of the field");
  Require(session.steward.places.scoredCount >= 0 && session.steward.places.scoredCount <= PlaceTable::kPlaces,
          "the scored count fits the table");
  for (std::int32_t id = 0; id < cars; ++id) {
    const VehicleRules& car = *session.rules.Find(id);
    Require(car.place >= 0 && car.place <= PlaceTable::kPlaces, "a place within the table");
    Require(car.gridPosition >= 1 && car.gridPosition <= cars, "a grid position within the field");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session* session = [] {
    game.state = Game::kRun;
    auto* made = new Session;
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) made->dynMan.GetSlot(id)->SetId(id);
    return made;
  }();
  if (size == 0) return 0;
  const std::int32_t cars = data[0] % (PlaceTable::kPlaces + 1);
  for (std::int32_t id = 0; id < PlaceTable::kPlaces; ++id)
    session->dynMan.GetSlot(id)->entry.controlKind = id < cars ? 1 : -1;
  session->dynMan.RebuildActiveList();
  for (std::int32_t id = 0; id < cars; ++id) {
    VehicleRules& car = *session->rules.Find(id);
    car.gridPosition = id + 1;
    car.SetPlace(id + 1);
  }
  session->steward.places.Reset();
  session->events.Reset();

  for (std::size_t at = 1; at + kRecordHeader <= size; at += kRecordBytes) {
    const std::uint8_t* in = data + at;
    const std::int32_t length = ((in[1] << 8) | in[2]) & 0x1FF;
    const std::uint8_t state = in[3];
    game.sessionType = (state & 0x10) != 0 ? Game::kWarmup : Game::kRace1;
    game.networkRole = (state & 0x4) != 0 ? 3 : 2;
    session->replay.state = (state & 0x8) != 0 ? ReplayService::kPlaying : ReplayService::kOff;
    VehicleMessage record;
    const std::int32_t kind = in[0];
    const std::int32_t messageClass = kind < 2 ? 3 : kind >> 5;
    const std::int32_t type = kind == 0 ? 5 : (kind == 1 ? 28 : kind & 0x3F);
    record.header = VehicleMessage::MakeHeader(messageClass, 2, type, length, in[4], game.sessionType);
    const std::size_t payload = std::min(size - at - kRecordHeader, kRecordBytes - kRecordHeader);
    std::memcpy(record.payload.data(), in + kRecordHeader, payload);
    const std::uint8_t sender = state & 0x3;
    session->DeliverFrom(record, sender);
    RequireSane(*session, cars);
  }
  return 0;
}
