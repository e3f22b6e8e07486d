// Who follows whom in a line: each car takes the last car ahead of it in the
// line that is close enough, or still in line, and may lead (not far ahead
// of its own leader, eligible for lines, and, when driven from another
// machine, with fresh state).
#include <array>
#include <cmath>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/lineorder/lineorderlist.h"
#include "vehicle/lineorder/lineordersession.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

// The band round the car in front in which a car keeps its line (m).
constexpr float kInLineAhead = 10.0f;
constexpr float kInLineBehind = 80.0f;
// A car this far ahead of its leader leads nobody (m).
constexpr float kFarAhead = 40.0f;
// How far behind a car may run and still count its leader as reachable: the
// one it follows now, or another (m).
constexpr float kKeepLeader = 30.0f;
constexpr float kNewLeader = 12.0f;
// A change counts as one when the car is not more than this behind its new
// leader (m).
constexpr float kChangeMargin = 1.0f;
// The oldest state of a remote car that still lets it lead (s).
constexpr double kRemoteStateAge = 1.5;
constexpr std::int32_t kRemote = 2;

struct LineCar {
  Slot* slot = nullptr;
  float distance = 0.0f;  // lap distance plus the laps counted in line
  bool inLine = false;
  bool farAhead = false;
};

float LineDistance(Slot& slot, float lapLength) {
  return slot.vehicle.GetLapDistance() + static_cast<float>(slot.Rules().LineLaps()) * lapLength;
}

bool MayLead(const LineCar& leader, bool followedNow, float distance, double now) {
  const float reach = followedNow ? kKeepLeader : kNewLeader;
  if (!(leader.distance + reach > distance || leader.inLine)) return false;
  if (leader.farAhead || leader.slot == nullptr || !leader.slot->vehicle.lineEligible) return false;
  return leader.slot->ControlKind() != kRemote || std::abs(now - leader.slot->rulesTime) <= kRemoteStateAge;
}

// The distance the first car is measured from: the safety car's when it is
// out, else the first car's own.
float ReferenceDistance(DynMan& field, const LineCar& first, float lapLength) {
  LineOrderSession& session = Linked<LineOrderSession>();
  if (!session.SafetyCarDeployed()) return first.distance;
  const Slot* safetyCar = field.SafetyCar();
  const std::int32_t laps = safetyCar != nullptr ? safetyCar->Rules().LineLaps() : 0;
  return session.SafetyCarLapDistanceOnPath(first.slot != nullptr ? first.slot->rules.sector : 0) + static_cast<float>(laps) * lapLength;
}

}  // namespace

std::int32_t LineOrderList::CheckSpacing(DynMan& field) {
  const std::int32_t used = Used();
  if (used == 0) return 0;
  const float lapLength = Linked<TrackPath>().LapLength();
  const double now = Linked<VidManService>().SessionClock();
  std::array<LineCar, kCapacity> cars{};
  for (std::int32_t i = 0; i < used; ++i) {
    LineCar& car = cars[static_cast<std::size_t>(i)];
    car.slot = field.GetSlot(entries[static_cast<std::size_t>(i)].slotId);
    if (car.slot != nullptr) car.distance = LineDistance(*car.slot, lapLength);
  }
  const float reference = ReferenceDistance(field, cars[0], lapLength);

  float previous = reference;
  bool inLine = true;
  for (std::int32_t i = 0; i < used; ++i) {
    LineCar& car = cars[static_cast<std::size_t>(i)];
    inLine = inLine && car.distance >= previous - kInLineBehind && car.distance <= previous + kInLineAhead;
    car.inLine = inLine;
    previous = car.distance;
  }

  entries[0].followed = kNone;
  cars[0].farAhead = cars[0].distance - kFarAhead > reference;
  for (std::int32_t k = 1; k < used; ++k) {
    Entry& entry = entries[static_cast<std::size_t>(k)];
    LineCar& car = cars[static_cast<std::size_t>(k)];
    std::int32_t leader = -1;
    for (std::int32_t j = 0; j < k; ++j) {
      const bool followedNow = entry.followed == entries[static_cast<std::size_t>(j)].slotId;
      if (MayLead(cars[static_cast<std::size_t>(j)], followedNow, car.distance, now)) leader = j;
    }
    if (leader < 0) {
      entry.followed = kNone;
      car.farAhead = false;
      continue;
    }
    const std::int16_t leaderId = entries[static_cast<std::size_t>(leader)].slotId;
    const float leaderDistance = cars[static_cast<std::size_t>(leader)].distance;
    if (leaderId != entry.followed && car.distance > leaderDistance - kChangeMargin)
      Linked<LineOrderSession>().NoteLineChange(static_cast<float>(now));
    entry.followed = leaderId;
    car.farAhead = car.distance - kFarAhead > leaderDistance;
  }
  return used;
}
