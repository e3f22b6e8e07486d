// How the local player's car keeps its place in the lines under caution and
// on the formation lap: pace, early acceleration, passing the car to follow,
// lapping the field, and passing before the line at a restart.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/text/texttable.h"
#include "racecontrol/conduct/followedcar.h"
#include "racecontrol/lineorder/lineordercontrol.h"
#include "racecontrol/rules/penaltyentry.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/lineorder/lineordersession.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr const char* kTooSlow = "Warning: Driving Too Slow";
constexpr const char* kTooSlowYellow = "Warning: Driving Too Slow Under Yellow";
constexpr const char* kTooEarly = "Warning: Accelerating Too Early";
constexpr const char* kAhead = "Warning: You Are Ahead Of The Car You Should Be Following";
constexpr const char* kMovedBack = "Driving Too Slow: Moved To End Of Line";

constexpr std::int32_t kGreenGiven = 6;
constexpr float kStaleState = 0.8f;
// Pace without a car to follow: shares of the formation speed.
constexpr float kSlowShare = 0.3f;
constexpr float kFastShare = 2.0f;
constexpr float kFarTooFastShare = 2.5f;
constexpr float kSlowWarnAfter = 1.5f;
constexpr float kSlowMoveAfter = 6.5f;
constexpr float kEarlyPenaltyAfter = 5.0f;
constexpr float kEarlyFastPenaltyAfter = 1.5f;
// A timer set to this must first climb back to zero: after an early acceleration penalty it takes
// over 10 s more to pass the 5 s limit, or over 6.5 s to pass the 1.5 s one, unless it is reset on
// the way.
constexpr float kPenaltyRest = -5.0f;
// Following: gaps (m), speeds (m/s) and times (s).
constexpr float kRepeatGap = 50.0f;
constexpr float kJudgedGap = 75.0f;
constexpr float kLostGap = 100.0f;
constexpr float kFastFollowed = 15.0f;
constexpr float kFollowedSettled = 3.0f;
constexpr float kSafetyCarSettled = 10.0f;
constexpr float kTooSlowWarnAfter = 0.5f;
constexpr float kTooSlowJudgeAfter = 9.5f;
constexpr float kTooSlowLost = 4.5f;
constexpr float kBeyondLeader = 5.0f;
constexpr float kBeyondFollowed = 15.0f;
constexpr float kSameLap = 1.0f;

float Now() { return static_cast<float>(Linked<VidManService>().SessionClock()); }

void Notice(const char* key) { ShowTranslatedNotice(key); }

bool IsRaceSession() { return game.sessionType >= Game::kRace1 && game.sessionType <= Game::kRace4; }

bool TooSlowRuleOn() { return ScoringInt("DrivingTooSlowPenalty", 1) != 0; }

// Gives the distance forward round the lap, never negative: -4980 on a 5000 m lap becomes 20.
float Wrap0ToLap(float d, float lap) {
  if (!(lap >= 1.0f)) return d;
  const float r = std::fmod(d, lap);
  return r < 0.0f ? r + lap : r;
}

}  // namespace

// Mode 0 is the running check, which warns and adds step to its timers. Any other mode judges a
// pass or a lapping at one moment, and its value picks the penalty's wording. The method first
// settles who is judged, then takes one of three paths: nothing to follow, behind the followed
// car, or ahead of it.
void VehicleRules::CheckYellowConduct(float step, std::int32_t mode) {
  const bool keptMessageFlag = lineMessageShown;
  // Set to true for the early returns. The paths below that judge the car's place put the kept
  // value back or clear it.
  lineMessageShown = true;
  OnScreenService& screen = Linked<OnScreenService>();
  screen.RemoveMessagesContaining(textTable.Translate(kTooSlow));
  for (const char* key : {kTooSlowYellow, kTooEarly, kAhead}) screen.RemoveMessage(textTable.Translate(key));
  // Cleared up front so that a return before the gap is judged ends the too-slow count. Only the
  // judging branch carries the kept time on.
  const float keptTimer = tooSlowTimer;
  tooSlowTimer = 0.0f;
  if (slot == nullptr) return;

  Steward& steward = Linked<Steward>();
  LineOrder& lines = steward.lineOrder;
  LineOrderControl control(steward, Linked<DynMan>());
  const std::int32_t phase = game.sessionPhase;
  const bool exempt = (InPitLane() && phase >= Steward::kGreenFlag) || !IsRaceSession() || finishStatus != kNotFinished;
  // A car that is exempt loses its place in line. One in the pit lane before the green is not
  // exempt, so it keeps its place but is not judged.
  if (exempt && lines.Contains(slot)) lines.RemoveVehicle(slot);
  if (!LocalPlayer() || exempt || InPitLane()) {
    paceTimer = 0.0f;
    return;
  }
  const bool restricted = steward.yellowState == kGreenGiven ||
                          (phase == Steward::kGreenFlag && (raceState == kReleasedAtGreen || raceState == kUnderCaution));
  const float now = Now();
  std::int32_t f = lines.GetFollowedId(slot);
  // A new car to follow restarts the settling time, so the driver is not judged at once on a gap
  // just inherited.
  if (f != followedCar) {
    followedCar = f;
    followedSince = now;
  }
  const float lap = Linked<AIDatabaseService>().TrackLength();
  const float lapAtLeast1 = std::max(lap, 1.0f);
  const bool safetyCarOut = Linked<LineOrderSession>().SafetyCarDeployed();
  const float ref = steward.formationSpeed;

  // With neither a car nor a safety car ahead, pace is judged against the formation speed. At 40
  // m/s, below 12 is too slow, above 80 too fast, and above 100 brings the penalty sooner.
  if (f < 0 && !safetyCarOut) {
    if (mode != 0) {
      if (lineLaps >= 1) PenalizeLappingUnderYellow(lineLaps);
      paceTimer = 0.0f;
      return;
    }
    const float speed = slot->vehicle.Speed();
    if (speed < kSlowShare * ref && phase >= Steward::kFormationLap) {
      if (IsExcusedSlow() || (GetScoringSetting("DrivingTooSlowPenalty") != nullptr && !TooSlowRuleOn())) {
        paceTimer = 0.0f;
        return;
      }
      if (paceTimer > kSlowWarnAfter) Notice(kTooSlowYellow);
      paceTimer += step;
      if (paceTimer > kSlowMoveAfter) {
        paceTimer = 0.0f;
        if (!lines.IsLast(slot)) {
          Notice(kMovedBack);
          control.SendToBack(*slot);
        }
      }
      return;
    }
    if (speed <= kFastShare * ref) {
      screen.RemoveMessage(textTable.Translate(kTooEarly));
      paceTimer = 0.0f;
      return;
    }
    // Returns without touching paceTimer, so time already counted is kept.
    if (restricted || steward.yellowState == 1 || steward.yellowState == 2) return;
    if (lines.GetPosition(slot) != 0) {
      Slot* head = Linked<DynMan>().GetSlot(lines.GetSlotAt(0));
      if (head == nullptr) return;
      const float gap = WrapHalfLap(head->vehicle.GetPathDistance() - slot->vehicle.GetPathDistance(), lap);
      // Away from the head of the line, only a car level with the head or past it is judged: head
      // at 100 and own at 50 gives 50 and returns, own at 120 gives -20 and goes on.
      if (!(gap < kSameLap)) return;
    }
    Notice(kTooEarly);
    paceTimer += step;
    if (paceTimer > kEarlyPenaltyAfter || (paceTimer > kEarlyFastPenaltyAfter && speed > kFarTooFastShare * ref)) {
      paceTimer = kPenaltyRest;
      ShowPenaltyNotice("Accelerated Too Early", PenaltyEntry::kDriveThru, 0, 0, false);
    }
    return;
  }
  if (f < 0) f = -1;

  const FollowedCar other = FindFollowed(*slot, f, lap);
  // An old state would give a false gap, so nothing is judged from it.
  if (!other.found || other.stateTime < now - kStaleState) return;
  const float own = slot->vehicle.GetLapDistance();
  const std::int32_t h = lineLaps - other.lineLaps;
  // Compared unwrapped on purpose, since h already accounts for the start line: own 10 and other
  // 4990 with h = 1 is a car 20 m in front, handled below as ahead.
  const bool ahead = other.lapDistance < own;
  if (h >= 3 || (h == 2 && ahead)) {
    Disqualify("Lapped Field Multiple Times");
    return;
  }

  if (h < 0 || (h == 0 && !ahead)) {
    if (mode != 0 || restricted) return;
    const float d = Wrap0ToLap(other.lapDistance - own, lap);
    if (d > kRepeatGap) RepeatLineMessage(f);
    // Being far back counts only if the followed car is not running well above formation speed and
    // has been the one to follow for over 3 s.
    bool judge = d > kRepeatGap && d > kJudgedGap && other.speed < ref + kFastFollowed &&
                 now - followedSince > kFollowedSettled;
    if (judge && other.safetyCar) judge = now > Linked<SafetyCarControl>().startTime + kSafetyCarSettled;
    if (judge && (!TooSlowRuleOn() || IsExcusedSlow())) judge = false;
    if (judge) {
      // A zero timer means the count starts now, so the present gap becomes the mark to improve
      // on.
      if (keptTimer == 0.0f) smallestGap = d;
      tooSlowTimer = keptTimer + step;
      if (tooSlowTimer > kTooSlowWarnAfter && d > smallestGap) {
        char text[160];
        const float laps = GapToFollowed() / lapAtLeast1;
        if (laps > 0.5f) {
          std::snprintf(text, sizeof text, "%.100s (-%.1f %.20s)", textTable.Translate(kTooSlow),
                        static_cast<double>(laps), textTable.Translate("Laps"));
        } else {
          std::snprintf(text, sizeof text, "%.100s", textTable.Translate(kTooSlow));
        }
        ShowNotice(text);
      }
      if (tooSlowTimer > kTooSlowJudgeAfter) {
        // A driver who has closed up since the mark gets a fresh count: from 90 m to 85 m starts
        // again at 85. Otherwise the car goes to the back, and one already last is penalised only
        // if more than half a lap behind with no other penalty.
        if (d < smallestGap) {
          smallestGap = d;
          tooSlowTimer = 0.0f;
        } else if (!lines.IsLast(slot)) {
          Notice(kMovedBack);
          control.SendToBack(*slot);
          tooSlowTimer = 0.0f;
        } else if (phase < Steward::kStartLights && penaltyCount == 0 && d > lap * 0.5f) {
          ShowPenaltyNotice("Driving Too Slow", PenaltyEntry::kStopGo, 0, 0, false);
          tooSlowTimer = kPenaltyRest;
        }
      }
      lineMessageShown = keptMessageFlag;
      // The flag is cleared only while the gap is over 100 m, above the mark and still growing
      // since the last call.
      if (d > kLostGap && d > smallestGap && d > lastGap && tooSlowTimer > kTooSlowLost) lineMessageShown = false;
    }
    lastGap = d;
    return;
  }

  if (!restricted) {
    lineMessageShown = keptMessageFlag;
    // The limit past which the flag is cleared: 5 m beyond the car that the followed car itself
    // follows, or beyond the safety car, else 15 m beyond the followed car.
    float beyond = other.pathDistance + kBeyondFollowed;
    if (other.followsId >= 0) {
      if (const Slot* leader = Linked<DynMan>().GetSlot(other.followsId))
        beyond = const_cast<Slot*>(leader)->vehicle.GetPathDistance() + kBeyondLeader;
    } else if (!other.safetyCar && safetyCarOut) {
      if (Slot* safetyCar = Linked<DynMan>().SafetyCar()) beyond = safetyCar->vehicle.GetPathDistance() + kBeyondLeader;
    }
    if (h >= 1 || WrapHalfLap(slot->vehicle.GetPathDistance() - beyond, lap) > 0.0f) lineMessageShown = false;
    // cautionPassed lets a pass be judged once here; while it stays set, later calls only remind
    // and warn.
    if (mode != 0 && !cautionPassed) {
      cautionPassed = true;
      if (h >= 1) {
        PenalizeLappingUnderYellow(h);
      } else if (mode == 1) {
        PenalizePassingUnderYellow("Illegally Passed Before Green", now);
      } else if (mode == 2) {
        // Other modes allow 15 m: with the followed car at 1000, 1012 goes unpunished and 1020 is
        // penalised.
        PenalizePassingUnderYellow("Illegally Passed Before Finish", now);
      } else if (WrapHalfLap(slot->vehicle.GetPathDistance() - other.pathDistance, lap) > kBeyondFollowed) {
        PenalizePassingUnderYellow("Illegally Passed Before Pit Entrance", now);
      }
      return;
    }
    RepeatLineMessage(f);
    Notice(kAhead);
    return;
  }
  CheckRestartPass(other, lap);
}
