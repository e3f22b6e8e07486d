// VehicleRules: warnings, fines, the pending-penalty list and disqualification.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/text/numberformat.h"
#include "foundation/text/texttable.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/penalties/penaltybyte.h"
#include "racecontrol/rules/rulesnames.h"
#include "racecontrol/rules/rulessession.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/timing/activerules.h"
#include "racecontrol/timing/rulesservices.h"
#include "racecontrol/timing/slotmessage.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kPenaltyDelivery = 3;
// Payload with a lap deduction: two bytes of laps, the penalty byte and a fill byte. AssignPenalty
// tells the two layouts apart by this length alone.
constexpr std::int32_t kDeductionLength = 4;
// A penalty merged into a pending one of the same sort adds at least this many seconds.
constexpr std::int32_t kMinMergeSeconds = 10;
constexpr float kPassingPenaltyInterval = 100.0f;
constexpr std::int32_t kUnservedExtraSeconds = 25;

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would turn negative.
std::int16_t Saturate16(std::int64_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

// A kind given by a mod setting; -1 (none) outside 0..2.
std::int32_t KindSetting(const char* key) {
  const std::int32_t kind = ScoringInt(key, 0);
  return kind >= PenaltyEntry::kStopGo && kind <= PenaltyEntry::kLongestLine ? kind : PenaltyEntry::kNone;
}

// A translation of its own (the table reuses one buffer for each answer).
std::string Tr(const char* key) { return textTable.Translate(key); }

std::string NoticeLabel(std::int32_t kind) {
  switch (kind) {
    case PenaltyEntry::kStopGo:
      return Tr("Stop/Go Penalty:");
    case PenaltyEntry::kDriveThru:
      return Tr("Drive-Thru Penalty:");
    case PenaltyEntry::kLongestLine:
      return Tr("Longest Line Penalty:");
    default:
      return "ERROR!";
  }
}

// The translated text with its first "%d" replaced by n (a translation is
// outside input and never serves as a format).
std::string WithCount(const char* text, std::int32_t n) {
  std::string line = text;
  // "%d Laps Also Deducted" with 2 gives "2 Laps Also Deducted"; a text without "%d" comes back
  // unchanged.
  if (const std::size_t at = line.find("%d"); at != std::string::npos) line.replace(at, 2, std::to_string(n));
  return line;
}

void LiveStewardLine(std::int32_t kind, const char* key, const char* driver) {
  char line[512];
  // The precisions cap each piece, at most 127 + 255 + 63 characters and two spaces, so a long
  // translation cannot push the driver's name off the end. The temporary strings live until the
  // call returns, which keeps their c_str() pointers valid.
  std::snprintf(line, sizeof line, "%.127s %.255s %.63s", Tr(PenaltyName(kind)).c_str(),
                Tr(key).c_str(), driver);
  ShowNotice(line);
  Linked<RulesServices>().SendChat(line);
}

}  // namespace

const char* VehicleRules::DriverName() const { return slot != nullptr ? slot->entry.CurrentDriverName().c_str() : ""; }

bool VehicleRules::LocalPlayer() const { return slot != nullptr && slot->ControlKind() == SessionCar::kLocalPlayer; }

// Covers computer cars as well as the player's. CountDownPenalties uses it so that a machine
// disqualifies only the cars it drives itself.
bool VehicleRules::DrivenHere() const {
  return slot != nullptr && (slot->ControlKind() == SessionCar::kLocalPlayer || slot->ControlKind() == SessionCar::kComputer);
}

bool VehicleRules::InPitLane() const { return slot != nullptr && slot->pit.inPitLane; }

// Silent for any car but the local player's, and once the car's finish status is set, so callers
// need not test either.
void VehicleRules::Warn(const char* offence) {
  if (finishStatus != kNotFinished || !LocalPlayer() || offence == nullptr) return;
  char line[160];
  std::snprintf(line, sizeof line, "%.78s %.78s", Tr("Warning:").c_str(), Tr(offence).c_str());
  ShowNotice(line);
}

void VehicleRules::Fine(const char* offence, float amount) {
  if (finishStatus != kNotFinished || offence == nullptr || !LocalPlayer()) return;
  // ChargeFine answers with what was really charged. The notice and the running total use that
  // figure rather than the amount asked for, and a charge of zero leaves no trace of the fine.
  const std::int32_t charged = Linked<RulesServices>().ChargeFine(amount);
  if (charged <= 0) return;
  char line[1100];
  std::snprintf(line, sizeof line, "%.255s %.255s %.255s %.255s", Tr("Fined").c_str(),
                FormatThousands(charged), Tr("Credits:").c_str(), Tr(offence).c_str());
  ShowNotice(line);
  fines += static_cast<float>(charged);
}

// Tells the local player and raises the penalty message; the pending list is not touched here.
// AssignPenalty reads the same payload and makes the entry, so the two must agree on the byte
// layout.
void VehicleRules::ShowPenaltyNotice(const char* offence, std::int32_t kind, std::int32_t seconds,
                                     std::int32_t lapsToDeduct, bool live) {
  if (finishStatus != kNotFinished) return;
  if (offence != nullptr && LocalPlayer()) {
    char line[160];
    std::snprintf(line, sizeof line, "%.78s %.78s", NoticeLabel(kind).c_str(), Tr(offence).c_str());
    ShowNotice(line);
  }
  // A kind of -1 masks to 3 in the top two bits, which AssignPenalty refuses.
  const std::uint8_t byte = MakePenaltyByte(kind, seconds);
  const std::int32_t type = live ? kLivePenaltyType : kPenaltyType;
  if (lapsToDeduct != 0) {
    VehicleMessage& message = RaiseSlotMessage(kPenaltyClass, type, kDeductionLength, SlotId(), kPenaltyDelivery);
    message.WriteI16(0, Saturate16(lapsToDeduct));
    message.WriteU8(2, byte);
    // Repeats the top bit of the penalty byte, so kind 2 gives 0xFF and kinds 0 and 1 give 0x00.
    // AssignPenalty does not read this byte.
    message.WriteU8(3, (byte & 0x80) != 0 ? 0xFF : 0x00);
  } else {
    RaiseSlotMessage(kPenaltyClass, type, 1, SlotId(), kPenaltyDelivery).WriteU8(0, byte);
  }
}

// Deducts laps, then adds an entry or merges into the first one. The result is 0 for a refused
// kind and also when a stop/go is pending, so 0 does not mean that the list is empty; otherwise it
// is the number of pending penalties.
std::int32_t VehicleRules::AssignPenalty(const VehicleMessage& message, bool live) {
  const bool withDeduction = message.Length() == kDeductionLength;
  const std::int32_t deduction = withDeduction ? message.ReadI16(0) : 0;
  const std::uint8_t byte = message.ReadU8(withDeduction ? 2 : 0);
  const std::int32_t kind = PenaltyByteKind(byte);
  const std::int32_t seconds = PenaltyByteSeconds(byte);
  // Two bits can hold 3, which is no kind. The refusal comes before the deduction, so a bad
  // message changes nothing.
  if (kind > PenaltyEntry::kLongestLine) {
    TRACE(1, "penalty for slot %d refused: kind %d", SlotId(), kind);
    return 0;
  }
  // The count stops at zero: 2 laps less a deduction of 3 gives 0.
  lapsCompleted = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{lapsCompleted} - deduction));

  const bool additive = penaltyCount > 0 && ScoringInt("AdditivePenalties", 0) != 0;
  // A new entry is made when none is pending, or when penalties are not additive and there is
  // room. A full list therefore merges too, even with the setting off.
  if (penaltyCount == 0 || (!additive && penaltyCount < kMaxPenalties)) {
    penalties[static_cast<std::size_t>(penaltyCount++)] = {kind, Saturate16(ScoringInt("LapsToServePenalty", 3)),
                                                           static_cast<std::int16_t>(seconds)};
  } else {
    // None of the merges below touches lapsLeft, so a merged penalty must be served within the
    // laps the first one had left.
    PenaltyEntry& first = penalties[0];
    const std::int32_t merged = std::max(seconds, kMinMergeSeconds);
    const bool firstIsStopGo = first.kind == PenaltyEntry::kStopGo;
    // A stop/go takes over a first entry of another kind and brings its own seconds, without the
    // minimum.
    if (kind == PenaltyEntry::kStopGo && !firstIsStopGo) {
      first.kind = kind;
      first.seconds = static_cast<std::int16_t>(seconds);
    } else if (kind != PenaltyEntry::kStopGo && firstIsStopGo) {
      first.kind = kind;
      first.seconds = static_cast<std::int16_t>(merged);
    } else {
      // A stop/go of 5 seconds on top of one of 5 gives 5 + 10 = 15, as the added part is raised
      // to the minimum.
      first.seconds = Saturate16(std::int64_t{first.seconds} + merged);
    }
  }

  char text[256];
  std::snprintf(text, sizeof text, "%.63s received %s penalty, %ds, %dlaps. Result: penalties=%d, 1st=%s,%ds",
                DriverName(), PenaltyName(kind), seconds, deduction, penaltyCount, PenaltyName(penalties[0].kind),
                penalties[0].seconds);
  Linked<RulesServices>().LogEvent("Penalty", text);
  if (live) LiveStewardLine(kind, "penalty assigned by live steward to:", DriverName());

  if (HasPendingPenalty(PenaltyEntry::kStopGo)) {
    Linked<RulesServices>().SetStopGo(SlotId(), true);
    return 0;
  }
  return penaltyCount;
}

// Announces that the first penalty of this kind is served and returns its seconds. It does not
// take the entry off the list itself; ServePenalty does that from the message. A result of 0 means
// either no such penalty or one without seconds.
std::int32_t VehicleRules::ServePenaltyOfKind(std::int32_t kind, bool live) {
  for (std::int32_t n = 0; n < penaltyCount; ++n) {
    const PenaltyEntry& entry = penalties[static_cast<std::size_t>(n)];
    if (entry.kind != kind) continue;
    RaiseSlotMessage(kPenaltyClass, live ? kLiveServeType : kServeType, 1, SlotId(), kPenaltyDelivery)
        .WriteU8(0, static_cast<std::uint8_t>(kind));
    return entry.seconds;
  }
  return 0;
}

// Only the first penaltyCount entries count; those behind them may hold old values.
bool VehicleRules::HasPendingPenalty(std::int32_t kind) const {
  return std::any_of(penalties.begin(), penalties.begin() + penaltyCount,
                     [kind](const PenaltyEntry& e) { return e.kind == kind; });
}

void VehicleRules::RemovePenaltyOfKind(std::int32_t kind) {
  const auto end = penalties.begin() + penaltyCount;
  const auto found = std::find_if(penalties.begin(), end, [kind](const PenaltyEntry& e) { return e.kind == kind; });
  if (found == end) return;
  // Later entries move down one place, so the list keeps its order without gaps.
  std::move(found + 1, end, found);
  --penaltyCount;
}

void VehicleRules::ServePenalty(const VehicleMessage& message, bool live) {
  // Read as signed, so 0xFF becomes -1. AssignPenalty stores kinds 0 to 2 only, so such a message
  // removes nothing.
  const std::int32_t kind = static_cast<std::int8_t>(message.ReadU8(0));
  RemovePenaltyOfKind(kind);
  char text[256];
  std::snprintf(text, sizeof text, "%.63s served 1st %s penalty, result: penalties=%d, 1st=%s,%ds", DriverName(),
                PenaltyName(kind), penaltyCount, PenaltyName(penalties[0].kind), penalties[0].seconds);
  Linked<RulesServices>().LogEvent("Penalty", text);
  if (live) LiveStewardLine(kind, "penalty removed by live steward from:", DriverName());
  // Worked out after the removal, from what is left: the stop/go state stays on while another
  // stop/go waits.
  Linked<RulesServices>().SetStopGo(SlotId(), HasPendingPenalty(PenaltyEntry::kStopGo));
}

void VehicleRules::Disqualify(const char* offence) {
  if (finishStatus == kDisqualified) return;
  // Set before anything else, so a second call returns at once and the player is charged only
  // once.
  finishStatus = kDisqualified;
  TRACE(1, "Race control: %s (slot %d) disqualified: %s", DriverName(), SlotId(), offence != nullptr ? offence : "-");
  RulesServices& services = Linked<RulesServices>();
  if (offence != nullptr && LocalPlayer()) {
    const float base = static_cast<float>(std::max(services.Money(), 5000));
    // Charged directly, because Fine does nothing once finishStatus is set. The charge asked for
    // is 2% of the player's money, counted as at least 5000: 20000 gives 400, and 1200 gives 100.
    const std::int32_t charged = services.ChargeFine(0.02f * base);
    char line[320];
    std::snprintf(line, sizeof line, "%.63s %.63s (-%.63s %.63s)", Tr("Disqualified:").c_str(),
                  Tr(offence).c_str(), FormatThousands(charged), Tr("credits").c_str());
    ShowNotice(line);
    services.LogEvent("System", line);
  }
  Linked<RulesSession>().RemoveFromLineOrder(SlotId());
  // Raised for each newly disqualified car, also without an offence text and for cars other than
  // the local player's.
  RaiseSlotMessage(kRulesClass, kDisqualifyType, 0, SlotId(), kPenaltyDelivery);
}

void VehicleRules::PenalizeLappingUnderYellow(std::int32_t laps) {
  const std::int32_t kind = KindSetting("LappingUnderYellowPenalty");
  // With the penalty switched off the laps are not deducted either, since the deduction travels
  // inside the penalty message.
  if (kind == PenaltyEntry::kNone) return;
  ShowPenaltyNotice("Lapped Field Under Yellow", kind, 10, laps, false);
  const std::string line =
      laps == 1 ? Tr("1 Lap Also Deducted") : WithCount(Tr("%d Laps Also Deducted").c_str(), laps);
  ShowNotice(line.substr(0, 63).c_str());
}

void VehicleRules::PenalizePassingUnderYellow(const char* offence, float sessionTime) {
  // An offence exactly at the interval is still let go; it must be later than that.
  if (sessionTime - lastPassingPenaltyTime <= kPassingPenaltyInterval) return;
  // Noted before the setting is read, so the interval starts even when no penalty follows.
  lastPassingPenaltyTime = sessionTime;
  const std::int32_t kind = KindSetting("PassingUnderYellowPenalty");
  if (kind == PenaltyEntry::kNone) return;
  ShowPenaltyNotice(offence, kind, 10, 0, false);
}

// Ages each pending penalty by one lap per call, disqualifies cars that ran out of laps, and turns
// penalties left at the finish into time or a lost lap.
void VehicleRules::CountDownPenalties() {
  // cautionLap still holds the state seen by the previous call. A lap counts only if neither that
  // call nor this one is under caution, so the first call after a caution does not count either.
  const bool countDown = !cautionLap && raceState != kUnderCaution;
  for (std::int32_t n = 0; n < penaltyCount; ++n) {
    PenaltyEntry& entry = penalties[static_cast<std::size_t>(n)];
    if (countDown) {
      // With 3 laps to serve, the first call leaves 2 and the second leaves 1 and warns. The third
      // disqualifies, unless the car is in the pit lane: then the count drops to 0, and the next
      // counting call disqualifies wherever the car is.
      if (entry.lapsLeft <= 0 || (entry.lapsLeft == 1 && !InPitLane())) {
        if (DrivenHere()) {
          Disqualify("Ignored Stop/Go Penalty");
          entry.lapsLeft = 0;
        }
      } else if (--entry.lapsLeft == 1 && !InPitLane()) {
        if (entry.kind == PenaltyEntry::kDriveThru) Warn("One Lap To Serve Drive-Thru Penalty");
        if (entry.kind == PenaltyEntry::kStopGo) Warn("One Lap To Serve Stop/Go Penalty");
      }
    }
    if (finishStatus == kNotFinished) continue;
    // Left unserved at the finish: the seconds and 25 more, or a lap less
    // when a lapped car crossed within that time.
    const std::int32_t extra = entry.seconds + kUnservedExtraSeconds;
    const std::int32_t laps = lapsCompleted;
    bool lapped = false;
    // Laps are numbered from 0, so a car with 20 laps looks at record 19. Without that record no
    // lapped car is sought and only the seconds are added.
    if (const LapRecord* last = Lap(laps - 1)) {
      const float lastLapStart = last->startTime;
      for (const VehicleRules* other : ActiveRulesRecords()) {
        // Only cars exactly two laps down are compared. For 20 laps these have 18, and the start
        // of their record 18 is when they last crossed the line.
        if (other == this || other->lapsCompleted != laps - 2 || other->Lap(laps - 2) == nullptr) continue;
        float crossed = other->Lap(laps - 2)->startTime;
        // When that start is not set, it is derived from the lap before: a start at 1740 and a lap
        // of 90 give 1830. If that is unknown too, -1 keeps the car out of the test below.
        if (crossed <= 0.0f) {
          const LapRecord* before = other->Lap(laps - 3);
          crossed = before != nullptr && before->startTime > 0.0f && before->lapTime > 0.0f
                        ? before->startTime + before->lapTime
                        : -1.0f;
        }
        // A 10 second penalty makes extra 35, so with a last lap begun at 1800 a crossing at 1830
        // counts and one at 1840 does not.
        if (crossed > 0.0f && crossed <= lastLapStart + static_cast<float>(extra)) lapped = true;
      }
    }
    // The seconds are added in both cases, also when a lap is taken off below.
    totalTime += static_cast<float>(extra);
    char text[256];
    if (lapped) {
      lapsCompleted = std::max(0, lapsCompleted - 1);
      std::snprintf(text, sizeof text,
                    "%.63s finished before serving penalty, subtracted 1 lap and adjusted totalET because lapped "
                    "vehicle within %d seconds was detected",
                    DriverName(), extra);
    } else {
      std::snprintf(text, sizeof text, "%.63s finished before serving penalty, added %d seconds to totalET",
                    DriverName(), extra);
    }
    Linked<RulesServices>().LogEvent("Penalty", text);
  }
  // Stored for the next call; countDown above needed the old value.
  cautionLap = raceState == kUnderCaution;
}
