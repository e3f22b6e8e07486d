// The Steward between sessions: what the ending session leaves in each car's
// history, the entry numbers, and the start order of the next session (grid
// positions and which cars take part).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/game.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/standings/startorder.h"
#include "racecontrol/standings/storedresults.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/activerules.h"

namespace {

// The values are matched by position, so their order here has to follow the members of
// SessionHistory.
SessionHistory HistoryOf(const VehicleRules& car) {
  return {car.bestPracticeTime, car.entryOrder, car.qualifyingTimes, car.racePlaces, car.raceTimes};
}

// Reading stops at the first null. The position in the list equals the store's own index, which
// the entries built from it carry as their owner, so the list must not be filtered or reordered.
// The results still belong to the store; changes through these pointers change it.
std::vector<StoredResult*> StoredResultList() {
  std::vector<StoredResult*> list;
  StoredResults& stored = Linked<StoredResults>();
  for (std::int32_t i = 0; StoredResult* result = stored.Result(i); ++i) list.push_back(result);
  return list;
}

// Every car of the session, then every stored result.
std::vector<StartOrderEntry> AllEntries(const std::vector<VehicleRules*>& field,
                                        const std::vector<StoredResult*>& stored) {
  std::vector<StartOrderEntry> entries;
  for (const VehicleRules* car : field) entries.push_back(StartOrderEntry::FromSlot(car->SlotId(), HistoryOf(*car)));
  for (std::size_t i = 0; i < stored.size(); ++i)
    entries.push_back(StartOrderEntry::FromRecord(static_cast<std::int32_t>(i), stored[i]->history));
  return entries;
}

// A qualifying time as the history keeps it: -2 not eligible, -3
// disqualified, -1 no time.
float KeptQualifyingTime(bool eligible, bool disqualified, float time) {
  // The order of the tests decides the mark: a disqualified car that was not eligible either gets
  // -2, not -3. A time of exactly 0 is kept as it is.
  if (!eligible) return -2.0f;
  if (disqualified) return -3.0f;
  return time < 0.0f ? -1.0f : time;
}

// No index reaches this value, so the test i < scored in apply holds for the whole order.
constexpr std::size_t kEveryone = SIZE_MAX;
// Only the best six take part in the third race.
constexpr std::size_t kThirdRaceField = 6;

// The "Num Qual Sessions" setting, at most 2.
std::int32_t QualifyingGroups() {
  // There is no lower bound, so callers must cope with 0 themselves before dividing by it.
  return std::min(Linked<PlayerFileItems>().numQualSessions[kModeCurrent].value, 2);
}

}  // namespace

// Works from game.sessionType, so it has to run while that still names the ending session.
// Practice keeps one best time across its sessions, whereas qualifying and races each write their
// own index, counted from the first session of the kind.
void Steward::StoreSessionHistory() {
  const std::int32_t type = game.sessionType;
  const std::vector<VehicleRules*> field = ActiveRulesRecords();
  if (type >= Game::kPractice1 && type <= Game::kPractice4) {
    for (VehicleRules* car : field) {
      // The negated comparison also turns away a NaN. Next, an unset history time is replaced by
      // any valid lap, otherwise only by a faster one: 92.4 gives way to 91.8 but not to 93.0.
      if (car->finishStatus == VehicleRules::kDisqualified || !(car->bestLap > 0.0f)) continue;
      if (!(car->bestPracticeTime > 0.0f) || car->bestLap < car->bestPracticeTime) car->bestPracticeTime = car->bestLap;
    }
  } else if (type >= Game::kQualify1 && type <= Game::kQualify4) {
    const auto k = static_cast<std::size_t>(type - Game::kQualify1);
    for (VehicleRules* car : field)
      car->qualifyingTimes[k] =
          KeptQualifyingTime(car->eligible, car->finishStatus == VehicleRules::kDisqualified, car->bestLap);
    for (StoredResult* result : StoredResultList()) {
      float& time = result->history.qualifyingTimes[k];
      // A driver who left has the time in the history already, so it is passed through and only
      // marked. A result kept in another session gets -2 for this one, because the driver took no
      // part in it.
      time = KeptQualifyingTime(result->sessionType == type && result->eligible,
                                result->finishStatus == VehicleRules::kDisqualified, time);
    }
  } else if (type >= Game::kRace1 && type <= Game::kRace4) {
    const auto k = static_cast<std::size_t>(type - Game::kRace1);
    for (VehicleRules* car : field) {
      // Cars that were not eligible keep whatever their history held for this race.
      if (!car->eligible) continue;
      car->racePlaces[k] = static_cast<std::uint8_t>(car->place);
      car->raceTimes[k] = car->totalTime;
    }
  }
}

// Numbers just the entries whose number is still negative, so repeated calls leave given numbers
// alone. It must run before the start orders are built, since their entries copy entryOrder from
// the cars and the stored results.
void Steward::AssignEntryOrder() {
  const std::vector<VehicleRules*> field = ActiveRulesRecords();
  const std::vector<StoredResult*> stored = StoredResultList();
  std::vector<StartOrderEntry> entries;
  std::vector<std::int32_t> taken;
  for (const VehicleRules* car : field) {
    if (car->entryOrder < 0) entries.push_back(StartOrderEntry::FromSlot(car->SlotId(), HistoryOf(*car)));
    taken.push_back(car->entryOrder);
  }
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const StoredResult& result = *stored[i];
    if (result.sessionType > 4 && result.history.entryOrder < 0)
      entries.push_back(StartOrderEntry::FromRecord(static_cast<std::int32_t>(i), result.history));
    // Numbers are collected even from results that get none here, so that NumberEntries knows all
    // those in use.
    taken.push_back(result.history.entryOrder);
  }
  const std::vector<std::int32_t> numbers = NumberEntries(entries, taken);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // numbers runs parallel to entries. The owner means two things: a slot id for a live entry, an
    // index into stored for the others.
    const StartOrderEntry& entry = entries[i];
    if (!entry.live) {
      stored[static_cast<std::size_t>(entry.owner)]->history.entryOrder = numbers[i];
      continue;
    }
    for (VehicleRules* car : field)
      if (car->SlotId() == entry.owner) car->entryOrder = numbers[i];
  }
}

// The order is worked out over the whole field even when one car has joined, but written only to
// the selected cars, so the others keep their grid positions and eligibility.
void Steward::OrderVehiclesForStart(std::int32_t slotId) {
  const std::int32_t type = game.sessionType;
  if (type > 4) AssignEntryOrder();
  const std::vector<VehicleRules*> field = ActiveRulesRecords();
  const std::vector<StoredResult*> stored = StoredResultList();
  std::vector<VehicleRules*> selected;
  for (VehicleRules* car : field)
    if (slotId == -1 || car->SlotId() == slotId) selected.push_back(car);
  const auto find = [&](const StartOrderEntry& entry) -> VehicleRules* {
    if (!entry.live) return nullptr;
    for (VehicleRules* car : selected)
      if (car->SlotId() == entry.owner) return car;
    return nullptr;
  };
  // Grid positions by index in the order; eligible for the first `scored`.
  const auto apply = [&](const std::vector<StartOrderEntry>& order, std::size_t scored, bool setEligible) {
    // Entries without a selected car still use up their index. In the order car A, stored result,
    // car B, A gets position 1 and B position 3.
    for (std::size_t i = 0; i < order.size(); ++i) {
      VehicleRules* car = find(order[i]);
      if (car == nullptr) continue;
      car->gridPosition = static_cast<std::int32_t>(i) + 1;
      if (setEligible) car->eligible = i < scored;
    }
  };

  if (type == Game::kWarmup) {
    std::vector<StartOrderEntry> entries = AllEntries(field, {});
    apply(WarmupOrder(std::move(entries)), 0, false);
  }
  // Everyone starts as eligible, and the branches below take it away. It comes after the warm-up
  // order, which leaves eligibility alone.
  for (VehicleRules* car : selected) car->eligible = true;
  const std::int32_t groups = QualifyingGroups();
  if (type >= Game::kQualify1 && type <= Game::kQualify4) {
    // The remainder of the entry number picks the session: with 2 groups, entry 5 gives 1 and runs
    // in the second one. In the third session no remainder can match, so every selected car is out
    // until the shootout order below lets its first two back in. With 0 groups the check is
    // skipped, which also avoids dividing by zero.
    if (groups > 0)
      for (VehicleRules* car : selected)
        if (car->entryOrder % groups != type - Game::kQualify1) car->eligible = false;
    if (type == Game::kQualify1 + 2) {
      const std::vector<StartOrderEntry> order = ShootoutOrder(AllEntries(field, stored));
      for (std::size_t i = 0; i < order.size(); ++i)
        if (VehicleRules* car = find(order[i])) car->eligible = i < 2;
    }
  } else if (type == Game::kRace1) {
    apply(FirstRaceOrder(AllEntries(field, stored), std::max(groups, 1)), kEveryone, true);
  } else if (type == Game::kRace1 + 1) {
    apply(SecondRaceOrder(AllEntries(field, stored)), kEveryone, true);
  } else if (type == Game::kRace1 + 2) {
    // The whole order gets grid positions, but index 5 on position 6 is the last eligible one.
    apply(ThirdRaceOrder(AllEntries(field, stored)), kThirdRaceField, true);
  }

  if (game.state != Game::kRestart && game.state != Game::kRun) return;
  // A negative timer makes the call below a tick, so the new order is sorted at once and not up to
  // one interval later.
  places.timer = -1.0f;
  UpdateStandings();
  if (slotId == -1) return;
  // A car that joined goes last whatever the order above gave it. This follows UpdateStandings
  // because that call may set both the places and scoredCount: with 12 cars and 10 scored it gets
  // place 12 and grid position 10.
  for (VehicleRules* car : selected) {
    car->SetPlace(static_cast<std::int32_t>(field.size()));
    car->gridPosition = places.scoredCount;
  }
}
