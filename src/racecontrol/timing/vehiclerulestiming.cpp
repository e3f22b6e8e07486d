// VehicleRules: the timing lines, lap counting, the finish and the lap
// allowances.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/audio.h"
#include "app/services/racecontrol.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/text/texttable.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/rules/lapcapacity.h"
#include "racecontrol/rules/rulessession.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/timing/activerules.h"
#include "racecontrol/timing/rulesservices.h"
#include "racecontrol/timing/slotmessage.h"
#include "racecontrol/timing/timinglinemessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/slots/slot.h"
#include "vehicle/slots/slotdriver.h"

namespace {

constexpr float kWrongWayLimit = 10.0f;  // metres
constexpr std::int32_t kTestDay = 0;
constexpr std::int32_t kFormationPhase = 3;
constexpr std::int32_t kCheckeredPhase = 8;
constexpr std::int32_t kGreenYellow = 0;
constexpr std::int32_t kGreenGiven = 6;
constexpr std::int32_t kPendingYellow = 1;
constexpr std::int32_t kGreenRestartPending = 1;
constexpr std::int32_t kGreenRestartGiven = 2;
constexpr std::int32_t kExtendableLimit = 1073741823;
constexpr std::int32_t kLapArrayStep = 5;
constexpr float kLapRewardShare = 0.15f;

bool Viewed(const Slot* slot) { return slot != nullptr && Linked<DynMan>().ViewedSlot() == slot; }

bool NoAIControl() { return Linked<PlayerFileItems>().noAIControl.value != 0; }

// The race grows by n laps: the limit, and every car's lap array where it
// would run short (never beyond the most a session keeps).
void ExtendRace(std::int32_t n) {
  // With a limit of 20 and n = 2 the new limit is 22, so a car with room for 25 laps falls short
  // of the 27 wanted and grows by max(2, 5) to 30. The test after that leaves a car already at
  // kMaxLapCapacity alone.
  const std::int32_t limit = Linked<RulesSession>().RaceLapLimit() + n;
  Linked<RulesServices>().SetRaceLapLimit(limit);
  for (VehicleRules* car : ActiveRulesRecords()) {
    if (car->LapCapacity() >= limit + kLapArrayStep) continue;
    const std::int32_t grown = std::min(car->LapCapacity() + std::max(n, kLapArrayStep), kMaxLapCapacity);
    if (grown > car->LapCapacity()) car->laps.resize(static_cast<std::size_t>(grown), LapRecord{});
  }
}

}  // namespace

// In a race a finished car drops out of line detection at once. Elsewhere it stays active after
// finishing, which lets ScoreSessionLap see laps driven beyond the limit.
bool VehicleRules::RulesActive() const {
  if (IsRaceSessionType(game.sessionType)) return finishStatus == kNotFinished;
  return finishStatus != kRetired && finishStatus != kDisqualified;
}

void VehicleRules::SetCautionMode(bool on) {
  if (on) {
    if (raceState == kUnderCaution) return;
    ResetCautionFields(kEnteredCaution);
    raceState = kUnderCaution;
  } else {
    if (raceState == game.sessionPhase) return;
    raceState = kRacing;
  }
  if (slot != nullptr) slot->AI().HandleEvent(kCautionModeEvent);
}

void VehicleRules::SetFinished() {
  if (finishStatus == kDisqualified) return;
  if (LocalPlayer()) {
    if (raceState == kUnderCaution) CheckYellowConduct(0.0f, 2);
    JudgePitSpeeding();
  }
  finishStatus = kFinished;
}

void VehicleRules::DetectLineCrossing(std::int32_t line, float t) {
  if (wrongWay > kWrongWayLimit) return;
  static constexpr std::int32_t kSectorBefore[3] = {2, 0, 1};
  if (line < 0 || line > 2 || sector != kSectorBefore[line]) return;
  if (line == 0) wallLoadB = 0.0f;
  if (!RulesActive()) return;
  if (LocalPlayer() && slot != nullptr) Linked<VehiclePresentation>().WriteDataLogEvent(*slot, line, t);
  // A lap that does not count gets -1 as its time, and the a > 0 tests further down keep it out of
  // the best times and the reward.
  const float a = lapValidity == kLapCounts ? t - lapStartTime : -1.0f;

  const bool flagsChanged = lapControlFlags != lineControlFlags || lapControlExtra != lineControlExtra;
  TimingLine record{a, t, lapsCompleted, line, FuelByte(), false, lapControlFlags, lapControlExtra};
  NoteLapFuel(record.fuel);
  record.withFlags = flagsChanged && (game.networkRole & 1) == 0;
  WriteTimingLine(record, SlotId());
  if (flagsChanged) {
    lineControlFlags = lapControlFlags;
    lineControlExtra = lapControlExtra;
  }
  // Cleared only after lineControlFlags has taken the flags, so the closing lap still gets them in
  // CrossTimingLine and the next lap starts from zero.
  if (line == 0) {
    lapControlFlags = 0;
    lapControlExtra = 0;
  }
  CrossTimingLine(a, t, line, lapsCompleted);
}

std::uint8_t VehicleRules::FuelByte() const {
  if (slot == nullptr) return LapRecord::kNoFuel;
  const Vehicle& car = slot->vehicle;
  if (!(car.upkeep.fuelCapacity > 0.0f)) return LapRecord::kNoFuel;
  const float share = std::clamp(car.fuel / car.upkeep.fuelCapacity, 0.0f, 1.0f);
  // Half a tank gives 0.5 * 255 = 127.5, rounded to 128. A NaN share passes through clamp, fails
  // share == share and is stored as a full tank, 255.
  return static_cast<std::uint8_t>(std::lround((share == share ? share : 1.0f) * 255.0f));
}

void VehicleRules::NoteLapFuel(std::uint8_t fuel) {
  if (LapRecord* lap = Lap(lapsCompleted)) lap->fuel = std::min(lap->fuel, fuel);
}

void VehicleRules::CrossTimingLine(float a, float b, std::int32_t line, std::int32_t d) {
  if (LapRecord* lap = Lap(lapsCompleted)) {
    lap->controlFlags = lineControlFlags;
    lap->controlExtra = lineControlExtra;
    // The driver is set at the first crossing that finds none in the record, and later lines leave
    // it alone. What is stored is the name's position in driverNames, capped at 126, so the 127th
    // name and any after it share one number.
    if ((lap->driverAndPit & ~LapRecord::kPitBit) == LapRecord::kNoDriver) {
      const std::string name = DriverName();
      auto found = std::find(driverNames.begin(), driverNames.end(), name);
      if (found == driverNames.end()) found = driverNames.insert(driverNames.end(), name);
      const auto index = static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(found - driverNames.begin(), 126));
      lap->driverAndPit = static_cast<std::uint8_t>((lap->driverAndPit & LapRecord::kPitBit) | index);
    }
  }
  if (line != 0) {
    CrossSectorLine(a, line);
  } else {
    CrossFinishLine(a, b, d);
  }
  char text[160];
  std::snprintf(text, sizeof text, "%.63s(%d) lap=%d point=%d t=%.3f et=%.3f", DriverName(), SlotId(), lapsCompleted,
                line, static_cast<double>(a), static_cast<double>(b));
  Linked<RulesServices>().LogEvent("Score", text);
}

void VehicleRules::CrossSectorLine(float a, std::int32_t line) {
  sector = line;
  const auto index = static_cast<std::size_t>(line - 1);
  if (a > 0.0f) {
    if (bestLineTimes[index] <= 0.0f || a < bestLineTimes[index]) bestLineTimes[index] = a;
    if (LapRecord* lap = Lap(lapsCompleted)) (line == 1 ? lap->line1Time : lap->line2Time) = a;
    lineTimes[index] = a;
  }
  if (line == 1 && lapValidity == kNoLapStarted) {
    if (IsRaceSessionType(game.sessionType) && Linked<RulesServices>().SessionPhase() == kFormationPhase) {
      formationLine1 = true;
    } else {
      lapValidity = kLapDoesNotCount;
    }
  }
  // The player's pit plan is asked at every sector line, whoever drives the
  // player's car: a computer driver standing in for the player follows it too.
  if (slot != nullptr && slot->IsPlayerVehicle()) Linked<RulesServices>().CheckPlannedStop(SlotId());
  if (!LocalPlayer()) return;
  const bool lastLapToServe = std::any_of(penalties.begin(), penalties.begin() + penaltyCount, [](const PenaltyEntry& e) {
    return e.lapsLeft == 1 && (e.kind == PenaltyEntry::kStopGo || e.kind == PenaltyEntry::kDriveThru);
  });
  if (lastLapToServe && !InPitLane() && !servePenaltyNoticeShown && Linked<RulesServices>().IsPitLaneOpen(SlotId())) {
    ShowTranslatedNotice("Enter Pits This Lap To Serve Penalty");
    servePenaltyNoticeShown = true;
  }
  if (IsQualifyingSessionType(game.sessionType) && lapsCompleted == Linked<RulesSession>().RaceLapLimit() - 1 &&
      NoAIControl()) {
    ShowTranslatedNotice("Enter Pits To Avoid Exceeding Lap Allowance");
  }
}

// Closes the lap in progress, if one was started, and opens the next at b. The order matters: the
// caution is applied and the record filled while lapsCompleted still equals d, scoring then works
// with the raised count, and lapStartTime is replaced late because bestLapStartTime is taken from
// it.
void VehicleRules::CrossFinishLine(float a, float b, std::int32_t d) {
  if (raceState == kReleasedAtGreen) raceState = kRacing;
  ++lineLaps;
  ApplyCaution(d, b);
  sector = 0;
  if (LapRecord* lap = Lap(lapsCompleted)) {
    if (a > 0.0f) {
      lap->lapTime = a;
      if (bestLap <= 0.0f || a < bestLap) {
        bestLap = a;
        bestLapStartTime = lapStartTime;
        if (IsQualifyingSessionType(game.sessionType)) {
          qualifyingTimes[static_cast<std::size_t>(game.sessionType - 5)] = a;
        }
      }
      if (bestLapLapTime <= 0.0f || a < bestLapLapTime) {
        bestLapLapTime = a;
        bestLapLineTimes = lineTimes;
      }
    }
    lastLapTime = a;
    // The rank the Steward gives the car now: its place in races, its rank
    // by best lap elsewhere.
    lap->place = static_cast<std::int8_t>(std::clamp(Linked<StewardService>().GetLapRank(SlotId()), -1, 127));
  }
  if (lapValidity != kNoLapStarted) {
    lapsCompleted = d + 1;
    const float reference = Linked<AIDatabaseService>().ReferenceLapValue();
    if (LocalPlayer() && a > 0.0f && reference > 0.0f) Linked<RulesServices>().AddReward(kLapRewardShare * reference);
    if (IsRaceSessionType(game.sessionType)) {
      ScoreRaceLap(b);
    } else if (game.sessionType != kTestDay) {
      ScoreSessionLap(b);
    }
    TellCommentaryOfLap();
  }
  // The formation phase opens no lap, so timing starts at the first finish crossing after it.
  if (Linked<RulesServices>().SessionPhase() != kFormationPhase) {
    lapStartTime = b;
    lapValidity = kLapCounts;
    servePenaltyNoticeShown = false;
    if (LapRecord* lap = Lap(lapsCompleted)) lap->startTime = b;
    InvalidateLapInPits();
  }
}

void VehicleRules::TellCommentaryOfLap() const {
  CompletedLap lap;
  lap.playerSlot = LocalPlayer();
  lap.yellowActive = Linked<RulesServices>().YellowState() != 0;
  lap.finished = finishStatus == kFinished;
  // lapsCompleted has already been raised, so the lap just closed is one record back.
  if (const LapRecord* record = Lap(lapsCompleted - 1)) lap.lapTime = record->lapTime;
  Linked<SoundService>().OnLapCompleted(lap);
}

void VehicleRules::ApplyCaution(std::int32_t d, float b) {
  const std::int32_t yellow = Linked<RulesServices>().YellowState();
  if (yellow == kGreenYellow || yellow == kGreenGiven) {
    SetCautionMode(false);
    return;
  }
  if (yellow < 1 || yellow > 7) return;
  const bool wasInCaution = raceState == kUnderCaution;
  // A car with no laps done and none started stays out of caution mode. While the yellow is
  // pending, a car also waits for those ahead on laps: with d = 4, another car with 5 laps that is
  // not yet under caution holds this one back.
  bool may = d > 0 || lapValidity != kNoLapStarted;
  if (may && yellow == kPendingYellow) {
    for (const VehicleRules* other : ActiveRulesRecords()) {
      if (other != this && other->lapsCompleted >= d + 1 && other->raceState != kUnderCaution) may = false;
    }
  }
  // Takes back the increment made in CrossFinishLine, so the crossing that brings the car into
  // caution does not count in lineLaps.
  if (!wasInCaution) --lineLaps;
  if (may) SetCautionMode(true);
  if (wasInCaution || raceState != kUnderCaution || InPitLane() || !DrivenHere()) return;
  // The car joins the caution line as one that has just finished this lap.
  sector = 0;
  const std::int32_t counted = lapsCompleted;
  if (lapValidity != kNoLapStarted) ++lapsCompleted;
  Linked<RulesSession>().AddToLineOrder(SlotId(), b);
  // Put back at once: CrossFinishLine looks up Lap(lapsCompleted) next and would otherwise write
  // this lap's time into the following record.
  lapsCompleted = counted;
}

// Equal lap counts do not lead. Scoring asks just after raising lapsCompleted, so the first car to
// complete a given lap gets true and those completing the same lap after it get false.
bool VehicleRules::LeadsTheField() const {
  for (const VehicleRules* other : ActiveRulesRecords()) {
    if (other != this && other->lapsCompleted >= lapsCompleted) return false;
  }
  return true;
}

std::int32_t VehicleRules::LapsToAddUnderCaution() {
  RulesServices& services = Linked<RulesServices>();
  const std::int32_t limit = Linked<RulesSession>().RaceLapLimit();
  std::int32_t n = 0;
  char text[128];
  if (GetScoringSetting("FinishUnderCaution") != nullptr && lapsCompleted >= limit - 3 && lapsCompleted <= limit - 1) {
    const std::int32_t u = ScoringInt("FinishUnderCaution", 0);
    if (u >= 3 || (u >= 1 && u <= 2 && services.GreenRestartState() != kGreenRestartGiven)) {
      // Odd settings leave at least 2 laps to run, even ones at least 3. With a limit of 20 and 19
      // laps done, a setting of 1 gives 19 - 20 + 2 = 1 and a setting of 2 gives 2; with 18 laps
      // done they give 0 and 1.
      n = std::max(0, lapsCompleted - limit + (u % 2 != 0 ? 2 : 3));
      if (n > 0) {
        services.SetGreenRestartState(kGreenRestartPending);
        std::snprintf(text, sizeof text, "Adding %d lap(s) to avoid finishing under caution (FinishUnderCaution=%d)",
                      n, u);
        services.LogEvent("Score", text);
      }
    }
  }
  // When the finish rule added nothing, one lap is given back for a lap the leader completes under
  // caution, so that lap does not use up the race distance.
  if (n == 0 && GetScoringSetting("CountCautionLaps") != nullptr && ScoringInt("CountCautionLaps", 1) == 0) {
    n = 1;
    services.LogEvent("Score", "Incrementing MaxLaps because CountCautionLaps=0");
  }
  return n;
}

void VehicleRules::ScoreRaceLap(float b) {
  RulesServices& services = Linked<RulesServices>();
  RulesSession& session = Linked<RulesSession>();
  if (services.SessionPhase() == kCheckeredPhase) {
    SetFinished();
    totalTime = b - session.PhaseStart();
    CountDownPenalties();
    return;
  }
  // After the deadline the leader's crossing puts the limit one lap on: 30 laps done makes it 31.
  // A car behind can set it too, after TimedRaceNonLeaderLaps crossings of its own, so the end
  // does not depend on the leader coming round. A limit not above kTimedRaceLapLimit is left
  // alone. The limit is read again below to pick up the change.
  if (session.PhaseDeadline() <= b) {
    const bool behind = !LeadsTheField();
    if (behind) ++lapsAfterTime;
    if ((!behind || lapsAfterTime >= ScoringInt("TimedRaceNonLeaderLaps", 2)) &&
        session.RaceLapLimit() > RulesSession::kTimedRaceLapLimit) {
      services.SetRaceLapLimit(lapsCompleted + 1);
    }
  }
  const std::int32_t limit = session.RaceLapLimit();
  if (lapsCompleted < limit) {
    const std::int32_t n = raceState == kUnderCaution && LeadsTheField() ? LapsToAddUnderCaution() : 0;
    if (n > 0 && limit < kExtendableLimit) ExtendRace(n);
    if (n == 0 && limit == lapsCompleted + 1 && Viewed(slot)) ShowTranslatedNotice("One Lap To Go");
  } else {
    SetFinished();
    totalTime = b - session.PhaseStart();
    if (services.SessionPhase() != kCheckeredPhase) services.ShowCheckered();
    char text[256];
    std::snprintf(text, sizeof text, "Checkered for %.63s, laps=%d/%d, endET=%f/%f, crossedAfterTime=%d",
                  DriverName(), lapsCompleted, limit, static_cast<double>(b),
                  static_cast<double>(session.PhaseDeadline()), lapsAfterTime);
    services.LogEvent("Score", text);
  }
  CountDownPenalties();
}

void VehicleRules::ScoreSessionLap(float b) {
  RulesSession& session = Linked<RulesSession>();
  const std::int32_t limit = session.RaceLapLimit();
  const bool qualifying = IsQualifyingSessionType(game.sessionType);
  // A finished car still gets here outside races. With a qualifying limit of 10 the tenth lap
  // marks it finished and the eleventh disqualifies it, provided it is driven here and noAIControl
  // is set.
  if (finishStatus == kFinished) {
    if (qualifying && lapsCompleted > limit && NoAIControl() && DrivenHere()) {
      char offence[80];
      std::snprintf(offence, sizeof offence, "%d %.63s", lapsCompleted, textTable.Translate("Laps"));
      Disqualify(offence);
    }
    return;
  }
  const bool timeUp = session.PhaseDeadline() <= b;
  if (lapsCompleted >= limit || timeUp) {
    SetFinished();
  } else if (limit == lapsCompleted + 2 && Viewed(slot)) {
    ShowTranslatedNotice("One Lap To Go");
  }
}
