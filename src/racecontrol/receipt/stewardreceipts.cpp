/*
 * Binds five kinds of race control message to handlers for as long as the object exists. The
 * constructor turns a table into dispatcher receipts and keeps their ids, and the destructor
 * removes them by those ids. A handler checks the values the Steward would act on, then passes the
 * whole record on, or traces and drops it. Whether a replay is playing decides two of them: the
 * lights are taken only then, the scoring settings only otherwise.
 */
#include "racecontrol/receipt/stewardreceipts.h"

#include <cmath>

#include "app/game.h"
#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/steward.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

constexpr std::uint32_t kFromHost = MessageSource::kLocal | MessageSource::kHost;
// The scoring settings: the third payload byte names the slot.
constexpr RaceMessageKind kScoringSettings{5, 3, 3};
constexpr std::int32_t kRaceSlots = 104;
constexpr std::int32_t kPitLightStates = 3;
constexpr std::int32_t kCautionLightStates = 3;

bool ReplayPlays() { return Linked<ReplayService>().GetState() == ReplayService::kPlaying; }

void Dropped(const VehicleMessage& record, const char* why) {
  TRACE(1, "Message class %d type %d from node %d dropped: %s", record.Class(), record.Type(), record.sourceNode,
        why);
}

// False for infinities as well as for NaN; the offset counts payload bytes, so the second of two
// floats is at 4.
bool Finite(const VehicleMessage& record, std::size_t offset) { return std::isfinite(record.ReadFloat(offset)); }

}  // namespace

// The first four kinds use one length as both minimum and maximum, so they are registered for
// exactly that size. The scoring settings are registered from 3 bytes up to a full payload.
StewardReceipts::StewardReceipts(Steward& steward, MessageDispatcher& dispatcher)
    : steward_(steward), dispatcher_(dispatcher) {
  using Handler = void (StewardReceipts::*)(const VehicleMessage&);
  struct Entry {
    RaceMessageKind kind;
    std::uint32_t senders;
    std::int32_t maxLength;
    Handler handler;
  };
  const Entry entries[] = {
      {racemessages::kLights, MessageSource::kLocal, racemessages::kLights.length, &StewardReceipts::ReceiveLights},
      {racemessages::kStartTimes, kFromHost, racemessages::kStartTimes.length, &StewardReceipts::ReceiveStartTimes},
      {racemessages::kPhase, kFromHost, racemessages::kPhase.length, &StewardReceipts::ReceivePhase},
      {racemessages::kSkipTime, kFromHost, racemessages::kSkipTime.length, &StewardReceipts::ReceiveSkipTime},
      {kScoringSettings, kFromHost, static_cast<std::int32_t>(VehicleMessage::kPayloadSize),
       &StewardReceipts::ReceiveScoringSettings},
  };
  for (const Entry& entry : entries) {
    MessageDispatcher::Receipt receipt;
    receipt.messageClass = entry.kind.messageClass;
    receipt.type = entry.kind.type;
    receipt.senders = entry.senders;
    receipt.minLength = entry.kind.length;
    receipt.maxLength = entry.maxLength;
    // The lambda holds a bare this pointer, so the receipt must not outlast the object; that is
    // why the ids are kept and copying is deleted.
    receipt.handler = [this, handler = entry.handler](const VehicleMessage& record) { (this->*handler)(record); };
    ids_.push_back(dispatcher_.Add(std::move(receipt)));
  }
}

StewardReceipts::~StewardReceipts() {
  // Uses the dispatcher reference, so the dispatcher has to outlive this object.
  for (const std::int32_t id : ids_) dispatcher_.Remove(id);
}

void StewardReceipts::ReceiveLights(const VehicleMessage& record) {
  if (!ReplayPlays()) return;  // the lights follow the session itself
  // Each byte carries two states, the low nibble first: a first byte of 0x21 gives start state 1
  // and pit-in state 2.
  const std::int32_t start = record.ReadU8(0) & 0xF;
  const std::int32_t pitIn = record.ReadU8(0) >> 4;
  const std::int32_t pitOut = record.ReadU8(1) & 0xF;
  const std::int32_t caution = record.ReadU8(1) >> 4;
  // The number of start light states is asked of the Steward on each message, while the pit and
  // caution lights have fixed counts of 3, so 0 to 2 pass.
  if (start >= steward_.StartLightStates() || pitIn >= kPitLightStates || pitOut >= kPitLightStates ||
      caution >= kCautionLightStates) {
    Dropped(record, "a light state out of range");
    return;
  }
  steward_.ApplyLightsMessage(record);
}

void StewardReceipts::ReceiveStartTimes(const VehicleMessage& record) {
  if (!Finite(record, 0) || !Finite(record, 4)) {
    Dropped(record, "a start time that is no number");
    return;
  }
  steward_.ApplyStartTimes(record);
}

void StewardReceipts::ReceivePhase(const VehicleMessage& record) {
  // Read as unsigned, so a negative phase becomes a huge number and the one upper bound rejects it
  // too.
  const std::uint32_t phase = record.ReadU32(0);
  if (phase > Steward::kSessionOver || !Finite(record, 4)) {
    Dropped(record, "a phase or deadline out of range");
    return;
  }
  steward_.SetPhaseFromMessage(record);
}

void StewardReceipts::ReceiveSkipTime(const VehicleMessage& record) {
  if (!Finite(record, 0)) {
    Dropped(record, "a skip time that is no number");
    return;
  }
  steward_.ApplySkipTime(record);
}

void StewardReceipts::ReceiveScoringSettings(const VehicleMessage& record) {
  if ((game.networkRole & 1) != 0 || ReplayPlays()) return;  // the authority keeps its own
  // Slots 0 to 103 pass; the registered minimum length of 3 covers this byte.
  if (record.ReadU8(2) >= kRaceSlots) {
    Dropped(record, "a slot out of range");
    return;
  }
  steward_.ApplyScoringMessage(record);
}
