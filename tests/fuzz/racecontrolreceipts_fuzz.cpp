// Race control's receivers take records from peers and from replay files:
// whatever kind, length, payload and sender a record claims, receiving it
// must neither crash nor leave the session in a state it cannot have (a
// phase outside 0..8, a clock point that is no number, a light in a state it
// does not show, a car's pit record in none of its five states).
//
// Input: per record, a kind byte (race control's kinds first, then any
// class and type), a length byte pair, a sender byte (this machine, the
// host, the owner of slot 2, a stranger), a state byte (client or host,
// replay playing) and the payload bytes, up to the next record.
#include <algorithm>
#include <cmath>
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
#include "racecontrol/lineorder/lineorderreceipts.h"
#include "racecontrol/pitstops/pitstopreceipts.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/pitstops/pitstopstatefactory.h"
#include "racecontrol/receipt/racemessages.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/events/messagesource.h"

namespace {

// Race control's kinds; later parts of it add theirs here.
constexpr RaceMessageKind kKinds[] = {racemessages::kLights,   racemessages::kStartTimes, racemessages::kPhase,
                                      racemessages::kSkipTime, RaceMessageKind{5, 3, 3},  RaceMessageKind{3, 16, 5},
                                      RaceMessageKind{3, 17, 0}, RaceMessageKind{3, 18, 0},
                                      racemessages::kPitExitTraffic, racemessages::kPitExitClear,
                                      RaceMessageKind{5, 4, 31}, RaceMessageKind{5, 43, 1},
                                      racemessages::kYellowState, racemessages::kLuckyDog,
                                      racemessages::kCautionLapCounted, racemessages::kSegmentFlags,
                                      racemessages::kSegmentFlagsMore,
                                      // The pit records: state, body and full repairs.
                                      RaceMessageKind{5, 2, 1}, RaceMessageKind{5, 0, 0}, RaceMessageKind{5, 1, 0},
                                      // The lines, a car joining or going back, lap corrections.
                                      RaceMessageKind{3, 24, 1}, RaceMessageKind{3, 29, 6}, RaceMessageKind{3, 31, 0},
                                      RaceMessageKind{2, 5, 2}};
constexpr std::size_t kKindCount = sizeof kKinds / sizeof kKinds[0];
constexpr std::size_t kRecordHeader = 5;
constexpr std::size_t kRecordBytes = 64;

class Clock : public VidManService {
 public:
  double SessionClock() const override { return 40.0; }
  double FrameTime() const override { return 0.125; }
};

struct Session : RaceControlRig {
  SessionPeers peers;
  SwitchedReplay replay;
  Clock clock;
  LinkRegistration<MessageSource> peersLink{peers};
  LinkRegistration<ReplayService> replayLink{replay};
  LinkRegistration<VidManService> clockLink{clock};
  // The cars' pit records, made with the slots: slot 2 is driven by its
  // owner's machine, the others here.
  PitStopStateFactory pits{steward};
  LinkRegistration<SlotPitFactory> pitMaker{pits};
  PitStopReceipts pitReceipts{pits, dispatcher};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
  LineOrderReceipts lineReceipts{steward, dynMan, dispatcher};
};

void RequireSane(const Steward& steward) {
  Require(game.sessionPhase >= 0 && game.sessionPhase <= Steward::kSessionOver, "the phase stays within 0..8");
  Require(steward.yellowState <= 7, "the yellow state stays within 0..7");
  Require(steward.segmentFlags.size() == steward.segmentEnds.size(), "one flag per track segment");
  const LineOrder& lines = steward.lineOrder;
  Require(lines.first.count >= 0 && lines.second.count >= 0 &&
              lines.first.count + lines.second.count <= LineOrderList::kCapacity,
          "the lines hold no more cars than there are slots");
  for (const float time : {steward.phaseStartTime, steward.greenTime, steward.phaseDeadline, steward.lightsStartTime,
                           steward.skipTime})
    Require(!std::isnan(time), "no clock point is NaN");
  Require(steward.startLight.shownState >= 0 && steward.startLight.shownState <= steward.lightCount + 1,
          "the start light shows one of its states");
  Require(steward.pitOutLight.shownState >= 0 && steward.pitOutLight.shownState <= 2,
          "the pit-out light shows one of its states");
}

void RequireSanePits(const PitStopStateFactory& pits) {
  for (std::int32_t id = 0; id < 4; ++id) {
    const PitStopState* pit = pits.Find(id);
    Require(pit != nullptr && pit->state >= 0 && pit->state <= PitStopState::kWaiting,
            "a pit record keeps one of the five states");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session* session = [] {
    game.state = Game::kRun;
    game.sessionType = Game::kRace1;
    auto* made = new Session;
    for (std::int32_t id = 0; id < 4; ++id) {
      Slot& slot = *made->dynMan.GetSlot(id);
      slot.SetId(id);
      slot.entry.controlKind = id == 2 ? 2 : 1;
    }
    made->steward.Restart();
    made->events.Dispatch();
    return made;
  }();
  Steward& steward = session->steward;
  game.sessionPhase = Steward::kStartLights;
  steward.Restart();
  session->events.Reset();

  for (std::size_t at = 0; at + kRecordHeader <= size; at += kRecordBytes) {
    const std::uint8_t* in = data + at;
    const std::uint8_t kind = in[0];
    VehicleMessage record;
    const std::int32_t length = ((in[1] << 8) | in[2]) & 0x1FF;
    if (kind < kKindCount) {
      record.header = VehicleMessage::MakeHeader(kKinds[kind].messageClass, 3, kKinds[kind].type, length,
                                                 in[4], Game::kRace1);
    } else {
      record.header = VehicleMessage::MakeHeader(kind >> 5, 3, kind & 0x3F, length, in[4], Game::kRace1);
    }
    const std::size_t payload = std::min(size - at - kRecordHeader, kRecordBytes - kRecordHeader);
    std::memcpy(record.payload.data(), in + kRecordHeader, payload);
    const std::uint8_t sender = in[3] & 0x3;
    game.networkRole = (in[3] & 0x4) != 0 ? 3 : 2;
    session->replay.state = (in[3] & 0x8) != 0 ? ReplayService::kPlaying : ReplayService::kOff;
    session->DeliverFrom(record, sender);
    steward.Update();
    session->events.Dispatch();
    RequireSane(steward);
    RequireSanePits(session->pits);
  }
  return 0;
}
