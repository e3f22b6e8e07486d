/*
 * Registers race control's receivers in one table and stands between the dispatcher and the
 * Steward or the rules records. A record passes the sender and length limits given in its table
 * row, then its receiver checks the values it would hand on, and only then is state changed.
 * Records with bad values are dropped whole, with a trace. Scoring and rules records are passed on
 * to functions that do their own checks. Whether this machine is the authority, or a replay is
 * playing, decides if some records are obeyed at all.
 */
#include "racecontrol/receipt/racecontrolreceipts.h"

#include <cmath>

#include "app/game.h"
#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/pitstops/lockedcompounds.h"
#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/rules/rulesmessages.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/scoring/scoringmessage.h"
#include "racecontrol/scoringrecord/scoringreceipt.h"
#include "racecontrol/steward.h"
#include "vehicle/slots/slot.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

constexpr std::uint32_t kFromHost = MessageSource::kLocal | MessageSource::kHost;
// Adds the machine that owns the slot, for records a car may send about itself.
constexpr std::uint32_t kFromCar = kFromHost | MessageSource::kSlotOwner;
// The scoring settings: the third payload byte names the slot.
constexpr RaceMessageKind kScoringSettings{kScoringSettingsClass, kScoringSettingsType, 3};
// Retire, un-retire and disqualify: at most the retire record's bytes.
constexpr RaceMessageKind kRetire{VehicleRules::kRulesClass, VehicleRules::kRetireType, 0};
constexpr RaceMessageKind kUnretire{VehicleRules::kRulesClass, VehicleRules::kUnretireType, 0};
constexpr RaceMessageKind kDisqualify{VehicleRules::kRulesClass, VehicleRules::kDisqualifyType, 0};

bool ReplayPlays() { return Linked<ReplayService>().GetState() == ReplayService::kPlaying; }

void Dropped(const VehicleMessage& record, const char* why) {
  TRACE(1, "Message class %d type %d from node %d dropped: %s", record.Class(), record.Type(), record.sourceNode,
        why);
}

bool Authority() { return (game.networkRole & 1) != 0; }

bool Finite(const VehicleMessage& record, std::size_t offset) { return std::isfinite(record.ReadFloat(offset)); }

// Each bit is tested by itself, so a sender with more than one role keeps them all.
RulesMessageSender SenderOf(std::uint32_t senders) {
  return {(senders & MessageSource::kLocal) != 0, (senders & MessageSource::kHost) != 0,
          (senders & MessageSource::kSlotOwner) != 0};
}

}  // namespace

RaceControlReceipts::RaceControlReceipts(Steward& steward, const VehicleRulesFactory& rules,
                                         MessageDispatcher& dispatcher)
    : steward_(steward), rules_(rules), receipts_(dispatcher) {
  using Handler = void (RaceControlReceipts::*)(const VehicleMessage&, std::uint32_t);
  // A table row: the kind brings the class, the type and the shortest payload, and maxLength the
  // longest. Where both lengths are equal the payload has a fixed size.
  struct Entry {
    RaceMessageKind kind;
    std::uint32_t senders;
    std::int32_t maxLength;
    Handler handler;
  };
  constexpr std::int32_t kAnyLength = static_cast<std::int32_t>(VehicleMessage::kPayloadSize);
  // A segment entry takes two bytes, so this is the room for a full list; a shorter list is
  // accepted too.
  constexpr std::int32_t kSegmentFlagsLength = 2 * racemessages::kSegmentEntries;
  const Entry entries[] = {
      {racemessages::kLights, MessageSource::kLocal, racemessages::kLights.length, &RaceControlReceipts::ReceiveLights},
      {racemessages::kStartTimes, kFromHost, racemessages::kStartTimes.length,
       &RaceControlReceipts::ReceiveStartTimes},
      {racemessages::kPhase, kFromHost, racemessages::kPhase.length, &RaceControlReceipts::ReceivePhase},
      {racemessages::kSkipTime, kFromHost, racemessages::kSkipTime.length, &RaceControlReceipts::ReceiveSkipTime},
      {racemessages::kPitExitTraffic, kFromHost, 0, &RaceControlReceipts::ReceivePitExitTraffic},
      {racemessages::kPitExitClear, kFromHost, 0, &RaceControlReceipts::ReceivePitExitTraffic},
      {kScoringSettings, kFromHost, kAnyLength, &RaceControlReceipts::ReceiveScoringSettings},
      {kScoringMessageKind, kFromHost, kScoringMessageKind.length, &RaceControlReceipts::ReceiveScoring},
      {kRetire, kFromCar, VehicleRules::kRetireLength, &RaceControlReceipts::ReceiveRulesRecord},
      {kUnretire, kFromCar, VehicleRules::kRetireLength, &RaceControlReceipts::ReceiveRulesRecord},
      {kDisqualify, kFromCar, VehicleRules::kRetireLength, &RaceControlReceipts::ReceiveRulesRecord},
      {kLockedCompoundsKind, kFromCar, kLockedCompoundsKind.length, &RaceControlReceipts::ReceiveLockedCompounds},
      {racemessages::kYellowState, kFromHost, racemessages::kYellowState.length,
       &RaceControlReceipts::ReceiveYellowState},
      {racemessages::kLuckyDog, kFromHost, racemessages::kLuckyDog.length, &RaceControlReceipts::ReceiveLuckyDog},
      {racemessages::kCautionLapCounted, kFromHost, 0, &RaceControlReceipts::ReceiveCautionLap},
      {racemessages::kSegmentFlags, kFromHost, kSegmentFlagsLength, &RaceControlReceipts::ReceiveSegmentFlags},
      {racemessages::kSegmentFlagsMore, kFromHost, kSegmentFlagsLength, &RaceControlReceipts::ReceiveSegmentFlags},
  };
  // The handlers belong to this object, so they are registered through receipts_, which is a
  // member and lives no longer than it does.
  for (const Entry& entry : entries) {
    receipts_.AddMember<RaceControlReceipts>(
        this,
        {entry.kind.messageClass, entry.kind.type, entry.senders, entry.kind.length, entry.maxLength, entry.handler});
  }
}

void RaceControlReceipts::ReceiveLights(const VehicleMessage& record, std::uint32_t /*senders*/) {
  if (!ReplayPlays()) return;  // the lights follow the session itself
  // Each byte packs two light states, the low four bits first: a first byte of 0x21 means start
  // light 1 and pit entry light 2.
  const std::int32_t start = record.ReadU8(0) & 0xF;
  const std::int32_t pitIn = record.ReadU8(0) >> 4;
  const std::int32_t pitOut = record.ReadU8(1) & 0xF;
  const std::int32_t caution = record.ReadU8(1) >> 4;
  // The states are unpacked here only for this check; the Steward gets the record itself and reads
  // it again.
  if (!steward_.LightStatesInRange(start, pitIn, pitOut, caution)) {
    Dropped(record, "a light state out of range");
    return;
  }
  steward_.ApplyLightsMessage(record);
}

void RaceControlReceipts::ReceiveStartTimes(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // The payload holds two floats, at bytes 0 and 4. Both must be finite before either is used,
  // because a NaN makes later time comparisons false.
  if (!Finite(record, 0) || !Finite(record, 4)) {
    Dropped(record, "a start time that is no number");
    return;
  }
  steward_.ApplyStartTimes(record);
}

void RaceControlReceipts::ReceivePhase(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // Read as unsigned, so one comparison covers both ends: a phase sent as -1 arrives as 4294967295
  // and is dropped. The deadline follows at byte 4.
  const std::uint32_t phase = record.ReadU32(0);
  if (phase > Steward::kSessionOver || !Finite(record, 4)) {
    Dropped(record, "a phase or deadline out of range");
    return;
  }
  steward_.SetPhaseFromMessage(record);
}

void RaceControlReceipts::ReceiveSkipTime(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // NaN or infinity would spoil any clock it is added to, so the record is dropped before the
  // Steward sees it.
  if (!Finite(record, 0)) {
    Dropped(record, "a skip time that is no number");
    return;
  }
  steward_.ApplySkipTime(record);
}

void RaceControlReceipts::ReceivePitExitTraffic(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // Both pit exit messages come here with no payload; the type is the whole message, traffic
  // setting the flag and clear resetting it.
  steward_.pitExitTraffic = record.Type() == racemessages::kPitExitTraffic.type;
}

// The rules' own receivers check the slot and the values.
void RaceControlReceipts::ReceiveScoringSettings(const VehicleMessage& record, std::uint32_t senders) {
  ApplyScoringMessage(record, SenderOf(senders), rules_);
}

void RaceControlReceipts::ReceiveScoring(const VehicleMessage& record, std::uint32_t /*senders*/) {
  ReceiveScoringMessage(record, steward_, rules_);
}

// The sender's roles go along with the record, because these kinds are also accepted from the
// car's own machine and not from the host alone.
void RaceControlReceipts::ReceiveRulesRecord(const VehicleMessage& record, std::uint32_t senders) {
  HandleRulesMessage(record, SenderOf(senders), rules_);
}

// The car's own machine set them already; peers' records carry them here.
void RaceControlReceipts::ReceiveLockedCompounds(const VehicleMessage& record, std::uint32_t senders) {
  // A record that is only local brings nothing new. One that also carries the host or slot owner
  // bit goes on.
  if ((senders & (MessageSource::kHost | MessageSource::kSlotOwner)) == 0) return;
  VehicleRules* rules = rules_.Find(record.SlotId());
  if (rules == nullptr) {
    Dropped(record, "no such car");
    return;
  }
  // The brand stays null when the rules record has no slot, and the validity check is given that
  // null.
  const TireBrand* brand = rules->slot != nullptr ? rules->slot->vehicle.tyreBrand : nullptr;
  if (!LockedCompoundsValid(record.ReadU8(0), brand)) {
    Dropped(record, "a locked compound the car's tyres do not have");
    return;
  }
  // Reached only once the car is known and its tyres have the compounds, so the rules record is
  // not changed by a record that fails.
  ApplyLockedCompoundsMessage(record, *rules);
}

void RaceControlReceipts::ReceiveYellowState(const VehicleMessage& record, std::uint32_t /*senders*/) {
  if (Authority() || ReplayPlays()) return;  // the authority applied it as it sent it
  const std::uint32_t state = record.ReadU8(0);
  // The range is checked before the phase, so a bad state is traced in whatever phase it arrives.
  if (state > Steward::kLastYellowState) {
    Dropped(record, "a yellow state out of range");
    return;
  }
  // Outside the phases from green flag to session stopped a yellow state is ignored without a
  // trace, since the record is well formed and merely does not apply.
  if (game.sessionPhase < Steward::kGreenFlag || game.sessionPhase > Steward::kSessionStopped) return;
  // The second byte is signed: 255 is passed on as -1.
  steward_.SetYellowState(state, static_cast<std::int8_t>(record.ReadU8(1)));
}

void RaceControlReceipts::ReceiveLuckyDog(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // Unlike the yellow state, this is not held back while a replay plays; only the authority skips
  // it.
  if (Authority()) return;
  // The slot id must be below the number of places in the place table before the Steward uses it.
  if (record.ReadU8(0) >= PlaceTable::kPlaces) {
    Dropped(record, "a slot id out of range");
    return;
  }
  steward_.AwardLuckyDog(record);
}

void RaceControlReceipts::ReceiveCautionLap(const VehicleMessage& /*record*/, std::uint32_t /*senders*/) {
  // The message has no payload: its arrival alone counts one lap, so a record handled twice would
  // count two.
  steward_.CountCautionLap();
}

void RaceControlReceipts::ReceiveSegmentFlags(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // Entries are two bytes each, so an odd length means the last one is cut short; a payload of 7
  // bytes is dropped whole and its three full entries are not applied.
  if (record.Length() % 2 != 0) {
    Dropped(record, "half a segment entry");
    return;
  }
  // Both segment flag kinds end here, and the Steward gets the whole record, type included.
  steward_.ApplySegmentFlags(record);
}
