// The Steward's standings: the authority sorts the field four times a second
// (every frame while the field is frozen under yellow), keeps the place
// table and tells every machine; every machine applies what it is told.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/standings/lapposition.h"
#include "racecontrol/standings/pitexittraffic.h"
#include "racecontrol/standings/standingsmessage.h"
#include "racecontrol/standings/standingsorder.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/activerules.h"
#include "racecontrol/timing/lapcontrol.h"
#include "vehicle/slots/slot.h"

namespace {

bool Authority() { return (game.networkRole & 1) != 0; }

// The record of a slot in the active field; null when the slot takes no part.
VehicleRules* ActiveRecord(const std::vector<VehicleRules*>& field, std::int32_t slotId) {
  for (VehicleRules* car : field)
    if (car->SlotId() == slotId) return car;
  return nullptr;
}

}  // namespace

// The leading :: picks the free function; without it the call would name this method again. A
// record without a slot is skipped.
void Steward::UpdateLapPosition(VehicleRules& car) {
  if (car.slot != nullptr) ::UpdateLapPosition(*car.slot, car);
}

// The cars' lines come from the track's triggers in the physics steps; each
// frame notes who drives the cars driven here for their laps.
void Steward::UpdateLapPositions() {
  for (VehicleRules* car : ActiveRulesRecords()) {
    UpdateLapPosition(*car);
    NoteLapControl(*car);
  }
}

void Steward::UpdateStandings() {
  // The timer counts down by frame time and is set back to the full interval, so any overshoot is
  // dropped: with 0.25 s and frames of 0.1 s it runs 0.15, 0.05, -0.05 and ticks on the third
  // frame. Setting the timer negative beforehand forces a tick on the next call, which
  // OrderVehiclesForStart relies on.
  places.timer -= static_cast<float>(Linked<VidManService>().FrameTime());
  const bool tick = places.timer <= 0.0f;
  if (tick) places.timer = PlaceTable::kTickInterval;
  // Between ticks the places stay as they are and just the lap positions move on. Yellow state 1
  // goes on to sort in each frame, but the messages below still wait for a tick.
  if (!tick && yellowState != 1) {
    UpdateLapPositions();
    return;
  }
  std::vector<VehicleRules*> field = ActiveRulesRecords();
  if (!privateQualifying) {
    UpdateLapPositions();
    // The stored pitExitTraffic is only compared here, not written, so the message is raised again
    // on each tick for as long as the two differ.
    const bool traffic = PitExitTrafficNear(field, pitOutLightDistance);
    if (tick && traffic != pitExitTraffic)
      RaiseRaceMessage(traffic ? racemessages::kPitExitTraffic : racemessages::kPitExitClear, racemessages::kDelivery);
  } else {
    // In private qualifying neither the lap positions nor the pit exit traffic are worked out; the
    // laps still need their drivers noted.
    for (VehicleRules* car : field) NoteLapControl(*car);
  }
  SortStandings(StandingsOrderFor(game.sessionType, game.sessionPhase), field);
  const auto n = static_cast<std::int32_t>(std::min<std::size_t>(field.size(), PlaceTable::kPlaces));
  bool changed = false;
  for (std::int32_t p = 0; p < n; ++p) {
    const auto id = static_cast<std::uint8_t>(field[static_cast<std::size_t>(p)]->SlotId());
    // The comparison must come before the write on the next line, which overwrites the previous
    // order. Once true, changed stays true for the rest of the loop.
    changed = changed || places.slots[static_cast<std::size_t>(p)] != id;
    places.slots[static_cast<std::size_t>(p)] = id;
  }
  ++places.counter;
  // An unchanged order is sent again when the counter reaches a multiple of kResendTicks, so a
  // machine that missed a message or joined later catches up. The counter advances with each sort,
  // frozen frames included, and starts again from 0 after a send. The test of n also protects
  // field.front() below.
  if (tick && n > 0 && (changed || places.counter % PlaceTable::kResendTicks == 0)) {
    places.counter = 0;
    // Receivers get this count and no flag per car: they take the first scoredCount places as the
    // eligible ones. That matches the authority only while the sort puts eligible cars ahead of
    // the others.
    places.scoredCount = static_cast<std::int32_t>(
        std::count_if(field.begin(), field.end(), [](const VehicleRules* car) { return car->eligible; }));
    const VehicleRules& leader = *field.front();
    RaiseStandingsMessage(places.scoredCount, {leader.bestLap, leader.bestLapLineTimes},
                          std::span<const std::uint8_t>(places.slots.data(), static_cast<std::size_t>(n)));
  }
  SendLightsMessage();
}

// Runs on the authority as well, which takes just the places, the neighbours and the table from
// the message and keeps its own eligibility and count. Elsewhere listed and eligible are cleared
// first, so a car missing from the message ends up neither listed nor eligible.
void Steward::ApplyStandingsMessage(const VehicleMessage& message) {
  using standingsmessage::kHeaderBytes;
  const bool authority = Authority();
  const std::vector<VehicleRules*> field = ActiveRulesRecords();
  if (!authority) {
    places.scoredCount = message.ReadU8(0);
    for (VehicleRules* car : field) {
      car->listed = false;
      car->eligible = false;
    }
  }
  // One byte per car follows the header, so the remaining length is the number of places. A
  // message no longer than its header gives no loop pass at all.
  const std::int32_t m = std::min(message.Length() - kHeaderBytes, PlaceTable::kPlaces);
  const auto carAt = [&](std::int32_t p) {
    return ActiveRecord(field, message.ReadU8(static_cast<std::size_t>(kHeaderBytes + p)));
  };
  const auto slotOf = [](VehicleRules* car) { return car != nullptr ? car->slot : nullptr; };
  const std::int32_t scored = places.scoredCount;
  for (std::int32_t p = 0; p < m; ++p) {
    VehicleRules* car = carAt(p);
    // The id may belong to a car that is not in the active field here; its place and table entry
    // are then left alone.
    if (car == nullptr) continue;
    car->SetPlace(p + 1);
    if (!authority) {
      car->listed = true;
      car->eligible = p < scored;
      if (p == 0) {
        const float times[3] = {ReadStandingsTime(message, 1), ReadStandingsTime(message, 4),
                                ReadStandingsTime(message, 7)};
        float* stored[3] = {&car->bestLap, &car->bestLapLineTimes[0], &car->bestLapLineTimes[1]};
        // A received time that is not positive means nothing to store, and a difference up to
        // 0.00075 s keeps the value already held. With 83.4562 stored, 83.4560 changes nothing
        // while 83.4600 replaces it.
        for (int k = 0; k < 3; ++k)
          if (times[k] > 0.0f && std::abs(times[k] - *stored[k]) > 0.00075f) *stored[k] = times[k];
      }
    }
    // A neighbour counts only when it is scored itself. With 5 scored of 8 cars, index 4 has a car
    // ahead and none behind, index 5 still has index 4 ahead, and index 6 has neither.
    car->carAhead = p > 0 && p - 1 < scored ? slotOf(carAt(p - 1)) : nullptr;
    car->carBehind = p < m - 1 && p + 1 < scored ? slotOf(carAt(p + 1)) : nullptr;
    places.slots[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(car->SlotId());
  }
}

std::int32_t Steward::GetVehicleAtPlace(std::int32_t place) const {
  const std::vector<VehicleRules*> field = ActiveRulesRecords();
  if (field.empty()) return -1;
  const std::int32_t first = field.front()->SlotId();
  if (place < 0 || place >= PlaceTable::kPlaces) return first;
  const std::uint8_t b = places.slots[static_cast<std::size_t>(place)];
  if (b == PlaceTable::kEmpty) return first;
  if (ActiveRecord(field, b) != nullptr) return b;
  // The table still names a car that is no longer active, so the next one behind stands in. The
  // argument counts from 0 and car->place from 1: index 3 belonged to place 4, so place 5 is
  // looked for.
  for (const VehicleRules* car : field)
    if (car->place == place + 2) return car->SlotId();
  return first;
}

std::int32_t Steward::GetLeaderLaps() const {
  const std::vector<VehicleRules*> field = ActiveRulesRecords();
  if (field.empty()) return 0;
  const VehicleRules* leader = ActiveRecord(field, GetVehicleAtPlace(0));
  return leader != nullptr ? leader->lapsCompleted : 0;
}

// Outside races the rank is counted afresh as one more than the number of cars that stand before
// this one, so it does not wait for the next sort: two better cars give 3. In races it is the
// place last set. An unknown slot gives 0.
std::int32_t Steward::GetLapRank(std::int32_t slotId) const {
  const std::vector<VehicleRules*> field = ActiveRulesRecords();
  const VehicleRules* car = ActiveRecord(field, slotId);
  if (car == nullptr) return 0;
  if (IsRaceSessionType(game.sessionType)) return car->place;
  std::int32_t rank = 1;
  for (const VehicleRules* other : field)
    if (other != car && StandsBefore(StandingsOrder::kTimed, *other, *car)) ++rank;
  return rank;
}

void Steward::MoveToBackOfGrid(std::int32_t slotId) {
  if (!Authority() || game.sessionType != Game::kWarmup || slotId < 0) return;
  const std::vector<VehicleRules*> field = ActiveRulesRecords();
  VehicleRules* car = ActiveRecord(field, slotId);
  if (car == nullptr) return;
  const auto count = static_cast<std::int32_t>(field.size());
  const std::int32_t old = car->gridPosition;
  // The cars behind the old position close the gap before the car takes the last one. With 5 cars
  // and the car on 2, positions 3, 4 and 5 become 2, 3 and 4, and the car gets 5.
  for (VehicleRules* other : field)
    if (other != car && other->gridPosition > old) other->gridPosition = std::clamp(other->gridPosition - 1, 1, count);
  car->gridPosition = count;
}
