// The host's scoring records (class 5, type 3) and scoring messages (class
// 5, type 4) come from peers: whatever length, payload and sender they
// claim, receiving them must neither crash nor leave a car or the session in
// a state it cannot have (negative laps, a time that is no number, a phase,
// yellow or light state out of range).
//
// Input: records of 64 bytes: a kind byte (even: the stored record, odd: the
// message), the length byte, a sender byte (0 this machine, 1 the host, 2
// the owner of slot 2, others strangers; bit 4 makes this machine the host,
// bits 5-7 the local player's slot), then the payload.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "../support/racecontrolrig.h"
#include "fuzzinput.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/scoringrecord/scoringmessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/events/messagesource.h"

namespace {

constexpr std::size_t kRecordHeader = 3;
constexpr std::size_t kRecordBytes = 64;
constexpr std::int32_t kCars = 4;

class Peers : public MessageSource {
 public:
  bool IsHost(std::int32_t node) const override { return node == 1; }
  bool OwnsSlot(std::int32_t node, std::int32_t slotId) const override { return node == 2 && slotId == 2; }
};

// Race control as the program wires it, with four cars in the slots.
struct Session : RaceControlRig {
  Session() {
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
    for (std::int32_t id = 0; id < kCars; ++id) dynMan.GetSlot(id)->vehicle.SetHoldState(1, false);
    dynMan.RebuildActiveList();
  }
  Peers peers;
  LinkRegistration<MessageSource> peersLink{peers};
  LinkRegistration<SlotRulesFactory> makerLink{rules};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
};

void RequireSane(const VehicleRules& car) {
  Require(car.lapsCompleted >= 0, "laps never negative");
  for (const float time : {car.bestLap, car.bestLapLapTime, car.lapStartTime, car.pitSpeeding, car.fines,
                           car.penaltyMass})
    Require(!std::isnan(time), "no time is NaN");
  Require(car.sector >= 0 && car.sector <= 2, "the sector is one of three");
  for (std::int32_t lap = 0; lap < car.LapCapacity(); ++lap) Require(!std::isnan(car.GetLapTime(lap)), "lap times");
}

void RequireSane(const Steward& steward) {
  Require(game.sessionPhase >= 0 && game.sessionPhase <= Steward::kSessionOver, "the phase stays within 0..8");
  Require(steward.yellowState <= 7, "the yellow state stays within 0..7");
  Require(std::isfinite(steward.phaseStartTime) && !std::isnan(steward.phaseDeadline), "clock points are numbers");
  Require(steward.LightStatesInRange(steward.startLight.sentState, steward.pitInLight.sentState,
                                     steward.pitOutLight.sentState, steward.GetCautionLightState()),
          "the lights show their states");
}

VehicleMessage Record(const std::uint8_t* in, std::size_t available) {
  const int type = (in[0] & 1) != 0 ? ScoringMessage::kType : 3;
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(ScoringMessage::kClass, 3, type, in[1], 255, Game::kRace1);
  std::memcpy(record.payload.data(), in + kRecordHeader, std::min(available, kRecordBytes) - kRecordHeader);
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session* session = new Session;
  game.sessionType = Game::kRace1;
  game.sessionPhase = Steward::kGreenFlag;
  for (std::int32_t id = 0; id < kCars; ++id) session->rules.Find(id)->InitSession();
  session->events.Reset();
  for (std::size_t at = 0; size >= at + kRecordHeader; at += kRecordBytes) {
    const std::uint8_t* in = data + at;
    game.networkRole = (in[2] & 0x10) != 0 ? 3 : 0;
    session->dynMan.SetPlayerVehicle((in[2] >> 5) % kCars);
    session->DeliverFrom(Record(in, size - at), in[2] & 0xF);
    session->events.Dispatch();
    for (std::int32_t id = 0; id < kCars; ++id) RequireSane(*session->rules.Find(id));
    RequireSane(session->steward);
  }
  return 0;
}
