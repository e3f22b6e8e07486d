/*
 * Keeps one car's race-control record: resets it at several scopes, bounds access to its lap
 * array, and carries retirement and disqualification into finishStatus. The constructor runs
 * ResetTiming for the weekend's values and Clear for the session's; InitSession clears again and
 * then sizes the lap array that Clear emptied. Limits, start type and line order come from the
 * steward through Linked<RulesSession>(). SetRetired only queues a record; finishStatus changes
 * when HandleRetireMessage receives one.
 */
#include "racecontrol/rules/vehiclerules.h"

#include <algorithm>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/rules/lapcapacity.h"
#include "racecontrol/rules/rulessession.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/scoringrecord/scoringrecord.h"
#include "vehicle/links/ailink.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"

namespace {

constexpr std::int32_t kWarmUp = 9;

// Bit 0 of the network role marks the authority: roles 1 and 3 pass, 0 and 2 do not.
bool RunsTheRules() { return (game.networkRole & 1) != 0; }

}  // namespace

VehicleRules::VehicleRules(Slot* owner, VehicleRulesFactory* maker) : slot(owner), maker_(maker) {
  // The weekend's values start empty; Clear does not touch them.
  place = -1;
  gridPosition = -1;
  finishStatus = kNotFinished;
  ResetTiming();
  Clear();
}

// The factory holds a plain pointer to this record, so the record must take itself off that list
// before its memory goes. A record built without a maker is on no list.
VehicleRules::~VehicleRules() {
  if (maker_ != nullptr) maker_->Forget(*this);
}

std::int32_t VehicleRules::SlotId() const { return slot != nullptr ? slot->Id() : slotId; }

// The constructor calls this too, so building a record already asks the linked RulesSession for
// the start type and location.
void VehicleRules::Clear() {
  const std::int32_t session = game.sessionType;
  const bool race = IsRaceSessionType(session);
  RulesSession& steward = Linked<RulesSession>();
  raceState = race ? kFormationLap : kRacing;
  lapsCompleted = 0;
  // A standing start without formation lap from the line: the first crossing
  // of the start/finish line completes no lap.
  sector = race && steward.StartType() == 0 && steward.StartLocation() == 0 ? 2 : 0;
  retiredLapDistance = kLowestFloat;
  lapDistance = 0.0f;
  lastLapTime = -1.0f;
  lineTimes = {-1.0f, -1.0f};
  finishStatus = kNotFinished;
  dnfReason = 0;
  pitStops = 0;
  penaltyCount = 0;
  penalties.fill(PenaltyEntry{});
  // In a race no lap is under way until StartTimedLap makes one count; elsewhere the car is taken
  // to be on a lap that does not count.
  lapValidity = race ? kNoLapStarted : kLapDoesNotCount;
  lapStartTime = 0.0f;
  bestLap = -1.0f;
  bestLineTimes = {-1.0f, -1.0f};
  bestLapLapTime = -1.0f;
  bestLapLineTimes = {-1.0f, -1.0f};
  bestLapStartTime = -1.0f;
  totalTime = 0.0f;
  // Empties the array and asks for its memory back, so a pointer obtained from Lap must not be
  // kept across a Clear or InitSession.
  laps.clear();
  laps.shrink_to_fit();
  driverNames.clear();
  carAhead = nullptr;
  carBehind = nullptr;
  headlightTime = 0.0f;
  headlightWarned = false;
  formationLine1 = false;
  cutStartLaps = 0;
  cutStartPlace = -1;
  cutStartFlag = -1;
  cutStartPathValue = 0.0f;
  timeOffTrack = 0.0f;
  worstAlignment = 0.0f;
  lineLaps = 0;
  headlightsSeenOn = false;
  ResetCautionFields(kNoLinePosition);
  blueFlagSlot = -1;
  blueFlagTime = 0.0f;
  lapsAfterTime = 0;
  // -1 marks a free entry for RecordPitLap; 0 would not do, as it is the lapsCompleted value of a
  // stop on the first lap.
  pitLaps.fill(-1);
  spare = 0;
  ClearConduct();
}

void VehicleRules::InitSession() {
  Clear();
  // Away from the authority a car takes part as its standings say, and the
  // last session's standings do not speak for this one (a car loaded after
  // the last of them was sent is missing from them): every car starts the
  // session taking part, as a car just loaded does, until this session's
  // standings arrive. The authority has already decided for the session.
  if (!RunsTheRules()) {
    listed = true;
    eligible = true;
  }
  RulesSession& steward = Linked<RulesSession>();
  const bool race = IsRaceSessionType(game.sessionType);
  // Outside races the length is the span of the phase: a start at 600 s and a deadline at 2400 s
  // give 1800 s.
  const float length = race ? steward.RaceTimeLimit() : steward.PhaseDeadline() - steward.PhaseStart();
  laps.assign(static_cast<std::size_t>(LapArrayCapacity(length, steward.RaceLapLimit(), race)), LapRecord{});
}

void VehicleRules::ResetTiming() {
  fines = 0.0f;
  lockedCompounds.fill(-1);
  penaltyMass = 0.0f;
  entryOrder = -1;
  qualifyingTimes.fill(-1.0f);
  // The places are unsigned bytes and cannot hold -1, so 255 stands for no result here.
  racePlaces.fill(255);
  raceTimes.fill(-1.0f);
}

void VehicleRules::ResetForVehicle() {
  finishStatus = kNotFinished;
  listed = true;
  eligible = true;
  networkFlag = false;
}

void VehicleRules::ResetConduct() {
  // Without a slot the kind is -1, which fails the test below, so the slot is dereferenced only
  // when there is one.
  const std::int32_t kind = slot != nullptr ? slot->ControlKind() : -1;
  if (game.sessionType <= kWarmUp && (kind == 0 || kind == 1)) {
    slot->vehicle.ReturnToGarageSpot();
    // Only a counting lap is downgraded; kNoLapStarted stays as it is.
    if (lapValidity == kLapCounts) lapValidity = kLapDoesNotCount;
    lastLapTime = -1.0f;
    lineTimes = {-1.0f, -1.0f};
  }
  ClearConduct();
  blueFlagPassed.reset();
}

void VehicleRules::ClearConduct() {
  cautionLap = false;
  inPitLane = false;
  wrongWay = 0.0f;
  pitSpeeding = 0.0f;
  wallWarned = false;
  wallLoadA = 0.0f;
  wallLoadB = 0.0f;
  unsportsmanlikeCount = 0;
  offTrack = false;
  trackCuts = 0;
  blueFlagShown = false;
  // The lowest float lies before every session time, so it reads as no such event yet, where 0
  // could be a real moment.
  lastUnsportsmanlikeTime = kLowestFloat;
  contactTime = kLowestFloat;
  contactSlot = -1;
  contactJudgeTime = 0.0f;
  contactSeverity = 0.0f;
  otherCarSpeed = 0.0f;
  contactHeading = 0.0f;
}

// The returned pointer leads into the vector itself, so writing through it changes the record.
// With a capacity of 50, laps 0 to 49 answer and -1 or 50 give null.
LapRecord* VehicleRules::Lap(std::int32_t lap) {
  return lap >= 0 && lap < LapCapacity() ? &laps[static_cast<std::size_t>(lap)] : nullptr;
}

const LapRecord* VehicleRules::Lap(std::int32_t lap) const {
  return lap >= 0 && lap < LapCapacity() ? &laps[static_cast<std::size_t>(lap)] : nullptr;
}

bool VehicleRules::LedLap(std::int32_t lap) const {
  const LapRecord* record = Lap(lap);
  return record != nullptr && record->place == 1;
}

void VehicleRules::SetLapRecord(std::int32_t lap, const LapRecord& record) {
  if (LapRecord* entry = Lap(lap)) *entry = record;
}

std::int32_t VehicleRules::CountDriveThrus() const {
  // Only the first penaltyCount entries are pending; whatever lies behind them is not counted. The
  // clamp keeps the range inside the array: a count of 8 examines six entries, a count of -1 none.
  const auto pending = penalties.begin() + std::clamp(penaltyCount, 0, kMaxPenalties);
  return static_cast<std::int32_t>(
      std::count_if(penalties.begin(), pending, [](const PenaltyEntry& e) { return e.kind == PenaltyEntry::kDriveThru; }));
}

float VehicleRules::GetLapTime(std::int32_t lap) const {
  const LapRecord* record = Lap(lap);
  return record != nullptr && lap < lapsCompleted ? record->lapTime : -1.0f;
}

void VehicleRules::SetLapTime(std::int32_t lap, float time) {
  if (LapRecord* record = Lap(lap)) record->lapTime = time;
}

// With 3 laps completed, start times answer for laps 0 to 3 but lap times only for 0 to 2, since
// the lap under way has begun and has no time yet.
float VehicleRules::GetLapStartTime(std::int32_t lap) const {
  const LapRecord* record = Lap(lap);
  return record != nullptr && lap <= lapsCompleted ? record->startTime : -1.0f;
}

void VehicleRules::StartTimedLap(float t) {
  lapStartTime = t;
  sector = 0;
  // The start time goes to record 0 whatever lapsCompleted says, so this is for a car's first
  // timed lap. With an empty array only the fields are set.
  if (LapRecord* first = Lap(0)) first->startTime = t;
  lapValidity = kLapCounts;
}

void VehicleRules::RecordPitLap() {
  for (std::int32_t& entry : pitLaps) {
    if (entry == -1) {
      entry = lapsCompleted;
      return;
    }
  }
}

void VehicleRules::InvalidateLapInPits() {
  if (IsRaceSessionType(game.sessionType) || slot == nullptr || !slot->pit.inPitLane) return;
  if (lapValidity == kLapCounts) lapValidity = kLapDoesNotCount;
}

void VehicleRules::SetRetired(bool retired) {
  const std::int32_t session = game.sessionType;
  if (!IsRaceSessionType(session)) return;
  RulesSession& steward = Linked<RulesSession>();
  const std::int32_t id = SlotId();
  // This happens for both directions: un-retiring does not put the car back into the line order.
  steward.RemoveFromLineOrder(id);
  VehicleMessage& message = Linked<EventBuffer>().Alloc();
  // The entry is overwritten whole, so nothing in the message depends on what Alloc handed out.
  message = VehicleMessage{};
  message.time = static_cast<float>(Linked<VidManService>().SessionClock());
  if (retired) {
    if (const float distance = steward.LapDistance(id); distance >= 0.0f) lapDistance = distance;
    message.header = VehicleMessage::MakeHeader(kRulesClass, VehicleMessage::kForced, kRetireType, kRetireLength,
                                                id & 0xFF, session);
    // Byte 0 holds the reason and bytes 1 to 4 the distance, which makes the five bytes of
    // kRetireLength. HandleRetireMessage reads the same offsets, so the two must change together.
    message.WriteU8(0, static_cast<std::uint8_t>(dnfReason));
    message.WriteFloat(1, lapDistance);
  } else {
    message.header =
        VehicleMessage::MakeHeader(kRulesClass, VehicleMessage::kForced, kUnretireType, 0, id & 0xFF, session);
  }
  Linked<SessionSlots>().StampMessage(message);
}

void VehicleRules::HandleRetireMessage(const VehicleMessage& message) {
  if (message.Type() == kRetireType) {
    // The distance is taken and the AI reset only if Retire accepts the record; the line order
    // below is left either way.
    if (Retire(message.ReadU8(0))) {
      retiredLapDistance = message.ReadFloat(1);
      if (slot != nullptr) {
        Linked<VehicleAI>().CancelPitRequest(*slot);
        Linked<VehicleAI>().ResetState(*slot);
      }
    }
    if (RunsTheRules()) Linked<RulesSession>().RemoveFromLineOrder(SlotId());
  } else if (message.Type() == kUnretireType) {
    // Lifts a retirement only: a finished or disqualified car keeps its status.
    if (finishStatus == kRetired) finishStatus = kNotFinished;
  }
}

// Disqualification replaces any earlier status, a finish included. A repeated record changes
// nothing further and is not traced again.
void VehicleRules::HandleDisqualifyMessage() {
  if (finishStatus != kDisqualified) TRACE(1, "Race control: slot %d disqualified by its driver's machine", SlotId());
  finishStatus = kDisqualified;
  if (IsQualifyingSessionType(game.sessionType)) qualifyingTimes.fill(-1.0f);
  if (RunsTheRules()) Linked<RulesSession>().RemoveFromLineOrder(SlotId());
}

// The bytes are decoded completely before any field is touched, so a short payload cannot leave
// the record half filled. The leading :: on the last call is needed, since the member of the same
// name would otherwise hide the free function.
void VehicleRules::ReadScoringRecord(const VehicleMessage& message) {
  const auto record = ScoringRecord::FromBytes(message.payload.data(), message.UsedLength());
  if (!record) {
    TRACE(1, "Scoring record for slot %d dropped: %zu bytes, %zu needed", SlotId(), message.UsedLength(),
          ScoringRecord::kSize);
    return;
  }
  ::ReadScoringRecord(*this, *record, game.sessionType);
}

void VehicleRules::ResetCautionFields(std::int32_t linePosition) {
  cautionPassed = false;
  lineMessageShown = true;
  paceTimer = 0.0f;
  tooSlowTimer = 0.0f;
  smallestGap = 0.0f;
  lastGap = 0.0f;
  lastLineMessageTime = kLowestFloat;
  // The marker is the largest integer because -1 already means the safety car.
  followedCar = kNoFollowedCar;
  followedSince = kLowestFloat;
  lastLinePosition = linePosition;
  lastPassingPenaltyTime = kLowestFloat;
}
