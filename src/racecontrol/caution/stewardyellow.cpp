// The full-course yellow: the authority's transitions (UpdateYellow), the
// message that carries each one, and what every machine does on it
// (SetYellowState).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/audio.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "foundation/text/texttable.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/caution/cautionfield.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/rules/penaltyentry.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/activerules.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/safetycar/safetycarqueries.h"
#include "vehicle/slots/slot.h"

namespace {

// The values travel as a byte in the yellow-state message and are compared by size (at least
// kCaution, at most kPitsOpen), so both the numbers and their order matter.
enum : std::uint32_t {
  kGreen = 0,
  kPending = 1,
  kCaution = 2,
  kPitsOpenLead = 3,
  kPitsOpen = 4,
  kCautionEnd = 5,
  kGreenGiven = 6,
  kRedFlag = 7,
};
// Holds only while the caution is pending; the real length is set on the way into kCaution.
constexpr std::int32_t kCalledYellowLaps = 3;
constexpr std::int32_t kFlagRulesFull = 2;
constexpr std::int32_t kGreenRestartAwaited = 1;
constexpr std::int32_t kGreenRestartGiven = 2;
// Pits closed for this many laps or more never open.
constexpr std::int32_t kPitsNeverOpen = 99;

// A null event shows the text without a sound, as the red flag does.
void Announce(const char* event, const char* text) {
  if (event != nullptr) Linked<SoundService>().PlayEvent(event);
  ShowTranslatedNotice(text);
}

bool InCautionMode(const VehicleRules& car) { return car.raceState == VehicleRules::kUnderCaution; }

void ServeLongestLinePenalties(VehicleRules& car) {
  // Only the first penaltyCount places are in use. The number is fixed before any is served, so
  // the loop does not depend on what serving does to the list.
  const auto pending = std::count_if(car.penalties.begin(), car.penalties.begin() + car.penaltyCount,
                                     [](const PenaltyEntry& e) { return e.kind == PenaltyEntry::kLongestLine; });
  for (std::int32_t n = 0; n < pending; ++n) car.ServePenaltyOfKind(PenaltyEntry::kLongestLine, true);
}

}  // namespace

// Raises the message for a transition and then applies it here with the same values. The argument
// is written as a signed byte, so -1 goes out as 255 and values must stay within -128 to 127.
void Steward::SendYellowState(std::int32_t state, std::int32_t argument) {
  VehicleMessage& record = RaiseRaceMessage(racemessages::kYellowState, racemessages::kDelivery);
  record.WriteU8(0, static_cast<std::uint8_t>(state));
  record.WriteU8(1, static_cast<std::uint8_t>(static_cast<std::int8_t>(argument)));
  SetYellowState(static_cast<std::uint32_t>(state), argument);
}

// Does the work that belongs to entering a state, then changes the session phase, and stores the
// new state last. The cases therefore still see the old phase and yellowState, which the log line
// and the green-flag test depend on. It does not check that the transition is a legal one;
// UpdateYellow chooses the order.
void Steward::SetYellowState(std::uint32_t state, std::int32_t argument) {
  char line[64];
  std::snprintf(line, sizeof line, "Yellow flag state %u->%u", yellowState, state);
  LogEvent("Score", line);
  const float now = cautionfield::Now();
  SafetyCarControl& safetyCar = Linked<SafetyCarControl>();
  const std::vector<VehicleRules*> field = ActiveRulesRecords();
  switch (state) {
    case kGreen:
      for (VehicleRules* car : field) {
        car->SetCautionMode(false);
        ServeLongestLinePenalties(*car);
      }
      // After kGreenGiven the phase is already green, so the flag is not announced twice and
      // greenTime keeps the moment the green was given.
      if (game.sessionPhase != kGreenFlag) {
        Announce("GreenFlag", "Green Flag!");
        greenTime = now;
      }
      break;
    case kPending: {
      // Line distances add lineLaps x lap length, so all cars start the caution from the same
      // zero.
      for (VehicleRules* car : field) car->lineLaps = 0;
      if (Slot* car = Linked<DynMan>().SafetyCar())
        if (VehicleRules* rules = Linked<VehicleRulesFactory>().Find(car->Id())) rules->lineLaps = 0;
      // UpdateYellow measures the caution's length with this counter, so it must restart with each
      // caution.
      safetyCar.counter = 0;
      safetyCar.mode = 1;
      lineOrder.Reset();
      frozenOrder.Clear();
      // Only the authority takes the frozen order; elsewhere it stays empty after the clear above.
      const bool frozen = freezeOrder && cautionfield::Authority();
      if (frozen) {
        const float lap = Linked<AIDatabaseService>().TrackLength();
        struct Taken {
          VehicleRules* car;
          float pathDistance;
        };
        std::vector<Taken> sorted;
        for (VehicleRules* car : field)
          if (car->slot != nullptr) sorted.push_back({car, car->slot->vehicle.GetPathDistance()});
        // Furthest round the lap first. The stable sort keeps cars at equal distance in their
        // field order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Taken& a, const Taken& b) { return a.pathDistance > b.pathDistance; });
        const std::int32_t count = static_cast<std::int32_t>(sorted.size());
        auto indexOf = [&sorted](std::int32_t id, std::int32_t within) {
          for (std::int32_t n = 0; n < within; ++n)
            if (sorted[static_cast<std::size_t>(n)].car->slot->Id() == id) return n;
          return -1;
        };
        // The sorted list is read as a ring from the leader on: with 5 cars and the leader at
        // index 2, the order is 2, 3, 4, 0, 1. Cars ahead of the leader on the road thus come
        // last, as they are the furthest behind it round the track.
        std::int32_t start = indexOf(GetVehicleAtPlace(0), count);
        // Without the leader the second-placed car is looked for, and failing that the ring starts
        // at the car furthest round.
        if (start < 0) start = std::max(indexOf(GetVehicleAtPlace(1), count - 1), 0);
        for (std::int32_t n = 0; n < count; ++n) {
          const VehicleRules& car = *sorted[static_cast<std::size_t>((start + n) % count)].car;
          // The distance at the freeze is the baseline against which FallBack measures a lap
          // gained.
          frozenOrder.Add(car.slot->Id(), cautionfield::TotalDistance(car, lap));
        }
      }
      if (closePits) {
        Announce(freezeOrder ? "PendingFrozenClosed" : "PendingClosed",
                 freezeOrder ? "Full-Course Yellow Pending (Track Order Frozen): Pits Closed"
                             : "Full-Course Yellow Pending: Pits Closed");
      } else {
        Announce(freezeOrder ? "PendingFrozen" : "Pending",
                 freezeOrder ? "Full-Course Yellow Pending (Track Order Frozen)" : "Full-Course Yellow Pending");
      }
      break;
    }
    case kCaution:
      if (closePits) {
        Announce("CautionClosed", "Full-Course Yellow: Pits Closed");
      } else {
        Announce("Caution", "Full-Course Yellow");
      }
      // SafetyCarNearPitEntry uses this point to ask for one more lap when the safety car set out
      // too close to the pit entry, or past it.
      if (safetyCar.active) cautionStartDistance = SafetyCarPathDistance();
      break;
    case kPitsOpenLead:
    case kPitsOpen:
      // Pits that were not closed, or that never open, get no notice, but the state itself is
      // still entered.
      if (closePits && pitsClosedLaps < kPitsNeverOpen) {
        if (state == kPitsOpenLead) {
          Announce("PitsOpenLead", "Pits Open To Lead Lap Vehicles");
        } else {
          Announce("PitsOpen", "Pits Open");
        }
      }
      break;
    case kCautionEnd: {
      safetyCar.ResetAIDriving();
      // As soon as one car is on its last lap, the notice promising a green next time around is
      // left out.
      const bool lastLap = std::any_of(field.begin(), field.end(), [this](const VehicleRules* car) {
        return car->lapsCompleted >= raceLapLimit - 1;
      });
      if (!lastLap) {
        if (argument == 1) {
          Announce("CautionEndDouble", "Full-Course Yellow: Green Flag Next Time Around (Double File Restart)");
        } else {
          Announce("CautionEnd", "Full-Course Yellow: Green Flag Next Time Around");
        }
      }
      break;
    }
    case kGreenGiven:
      Linked<OnScreenService>().RemoveMessagesContaining("Cannot Wave Green Yet");
      // The conduct check comes before the phase and yellowState change below, so it runs while
      // both still hold the caution's values.
      if (Slot* player = FieldVehicles().Player(); player != nullptr && player->ControlKind() == 0)
        FieldVehicles::CheckYellowConduct(*player, 1);
      Announce("GreenFlag", "Green Flag!");
      greenTime = now;
      // Only a restart that was being waited for becomes given; the reset value 0 stays as it is.
      if (greenRestart == kGreenRestartAwaited) greenRestart = kGreenRestartGiven;
      break;
    case kRedFlag:
      Announce(nullptr, "Red Flag Detected");
      break;
    default:
      break;
  }
  const std::int32_t phase = state == kGreen || state == kGreenGiven ? kGreenFlag
                             : state == kRedFlag                     ? kSessionStopped
                                                                     : kFullCourseYellow;
  // The caution may still be wound down after the flag, but a session that
  // is over stays over: its last cars are still on their way to the line.
  if (game.sessionPhase != phase && game.sessionPhase != kSessionOver) EnterPhase(phase);
  yellowState = state;
  UpdateCautionLights();
}

// The authority's state machine, run at each incident check during a caution and by RequestYellow.
// One call makes at most one transition, since the state is looked at once. Without a reference
// car the caution stays where it is. The lap count and the line order are brought up to date after
// the switch, so they follow the state just entered.
void Steward::UpdateYellow(bool trigger, std::int32_t vehicle) {
  // A car that is no longer active or has entered the pit lane gives up its frozen place.
  frozenOrder.RemoveIf([](std::int32_t id) {
    const VehicleRules* car = cautionfield::ActiveRecord(id);
    return car == nullptr || FieldVehicles::InPitLane(*car->slot);
  });
  const float now = cautionfield::Now();
  const VehicleRules* reference = cautionfield::ReferenceCar(*this, now);
  SafetyCarControl& safetyCar = Linked<SafetyCarControl>();
  const std::int32_t cautionLaps = safetyCar.counter;
  if (reference != nullptr) {
    switch (yellowState) {
      case kGreen:
        if (!trigger) break;
        lineOrder.Reset();
        SendYellowState(kPending, vehicle);
        yellowLaps = kCalledYellowLaps;
        // Allows this caution a pick of its own, whatever the last one left behind.
        luckyDogDone = false;
        break;
      case kPending:
        // The caution stays pending until the reference car itself is under caution.
        if (!InCautionMode(*reference)) break;
        if (requestedYellowLaps > 0) {
          yellowLaps = requestedYellowLaps;
          requestedYellowLaps = 0;
        } else {
          // A minimum of 3 laps and a random part of 2 give a spread of 3, so at most 2 laps are
          // added and the caution lasts at most 5. The added 1 also keeps the divisor above zero.
          const std::int32_t spread = std::max(scoring.randomYellowLaps, 0) + 1;
          yellowLaps = scoring.minimumYellowLaps + randGenerator.Next() % spread;
        }
        SendYellowState(kCaution, -1);
        break;
      case kCaution:
        // The pits open by the safety car's position or, at the latest, with one caution lap left:
        // for 4 laps, when the counter reaches 3.
        if (SafetyCarNearPitEntry(pitsClosedLaps) || cautionLaps >= yellowLaps - 1) {
          frozenOrder.Clear();
          // The last try in this state machine: the states that follow do not pick a lucky dog.
          if (!luckyDogDone) PickLuckyDog(reference->lapsCompleted);
          // The lead-lap stage is skipped when it would fill the whole caution, when the caution
          // would run to the end of the race (3 laps with 47 of 50 done), or when the safety car
          // is already a lap further on.
          const bool straightToAll = scoring.leadYellowLaps >= yellowLaps ||
                                     yellowLaps + reference->lapsCompleted >= raceLapLimit ||
                                     SafetyCarNearPitEntry(pitsClosedLaps + 1);
          SendYellowState(straightToAll ? kPitsOpen : kPitsOpenLead, -1);
        } else if (!luckyDogDone) {
          const std::vector<VehicleRules*> field = ActiveRulesRecords();
          // Before the pits open, the pick waits until every car still running is under caution or
          // in the pit lane, so the line it chooses from has formed.
          const bool settled = std::all_of(field.begin(), field.end(), [](const VehicleRules* car) {
            return car->finishStatus != 0 || InCautionMode(*car) || FieldVehicles::InPitLane(*car->slot);
          });
          if (settled) PickLuckyDog(reference->lapsCompleted);
        }
        break;
      case kPitsOpenLead:
        if (SafetyCarNearPitEntry(pitsClosedLaps + 1) || cautionLaps >= yellowLaps - 1) SendYellowState(kPitsOpen, -1);
        break;
      case kPitsOpen:
        if (cautionLaps >= yellowLaps - 1) {
          const std::int32_t override = Linked<PlayerFileItems>().doubleFileOverride.value;
          const std::int32_t value = override >= 0 ? override : scoring.doubleFileRestarts;
          // A negative override leaves the choice to the scoring rules, and 0 means single file
          // without trying a split.
          const bool split = value > 0 && SplitDoubleFile(value);
          // The lines are settled before kCautionEnd is sent, because its argument tells every
          // machine whether the restart is double file.
          ApplyLongestLine();
          SendYellowState(kCautionEnd, split ? 1 : 0);
        }
        break;
      case kCautionEnd:
        if (ReadyForGreen()) SendYellowState(kGreenGiven, -1);
        break;
      case kGreenGiven:
        // Back to the resting state only when the safety car is in and the reference car has left
        // caution mode; until then a new trigger is not acted on.
        if (!safetyCar.active && !InCautionMode(*reference)) SendYellowState(kGreen, -1);
        break;
      default:
        break;
    }
  }
  if (reference != nullptr) CountLeaderLap(*reference);
  if (yellowState >= kCaution) UpdateLineOrder();
}

// A track without the safety car's own lines never has it count a lap: the
// leader's lap under caution counts in its place, unless the safety car
// counted one meanwhile.
void Steward::CountLeaderLap(const VehicleRules& leader) {
  const std::int32_t counted = Linked<SafetyCarControl>().counter;
  // Outside these states the baseline is dropped, so a leader's lap from before the caution is not
  // counted in it.
  if (yellowState < kCaution || yellowState > kPitsOpen) {
    leaderCautionLaps = -1;
    return;
  }
  // Going from 12 to 13 laps counts one caution lap if the safety car's counter has not moved
  // since the last call; if it has, that lap is already counted.
  if (leaderCautionLaps >= 0 && leader.lapsCompleted > leaderCautionLaps && counted == safetyCarCautionLaps) {
    cautionfield::CountCautionLap();
    // Expects the lap just added, so the next call does not mistake it for one the safety car
    // counted itself.
    safetyCarCautionLaps = counted + 1;
  } else {
    safetyCarCautionLaps = counted;
  }
  leaderCautionLaps = leader.lapsCompleted;
}

// Calls a caution by hand, but only under the full flag rules. The call passes through the same
// state machine as one called for danger, so during a caution it starts no second one.
void Steward::RequestYellow(const char* text, std::int32_t laps) {
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  if (settings.flagRules[kModeCurrent].value != kFlagRulesFull) return;
  if (text != nullptr) ShowTranslatedNotice(text);
  UpdateYellow(true, -1);
  // Kept for the step out of kPending, where it replaces the random length; 1 or less leaves the
  // length to the scoring rules.
  if (laps > 1) requestedYellowLaps = laps;
}

void Steward::CountCautionLap() {
  Linked<SafetyCarControl>().CountDown();
}

// Keeps the latest end over all cars under caution: laps started at 100 s and 103 s give 105 s. It
// is worked out afresh each time, so it falls back to -1 when no car is under caution.
void Steward::UpdateCautionSlowUntil() {
  // Seconds a car that starts a lap under caution keeps slow.
  constexpr float kSlowSeconds = 2.0f;
  cautionSlowUntil = -1.0f;
  for (const VehicleRules* car : ActiveRulesRecords())
    if (InCautionMode(*car)) cautionSlowUntil = std::max(cautionSlowUntil, car->lapStartTime + kSlowSeconds);
}
