#include "racecontrol/timing/timinglinestandin.h"

#include <algorithm>
#include <cmath>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/sectors/lapsectors.h"
#include "racecontrol/timing/activerules.h"
#include "racecontrol/timing/lapcontrol.h"
#include "vehicle/slots/slot.h"

void LinesBetween(VehicleRules& car, const LapSectors& sectors, float from, float fromTime, float to, float toTime,
                  std::vector<LineCrossing>& crossings) {
  const float length = sectors.SectorEnd(0);
  if (!(length > 0.0f) || !std::isfinite(from) || !std::isfinite(to) || !std::isfinite(fromTime) ||
      !std::isfinite(toTime)) {
    return;
  }
  if (to < from - 0.5f * length) to += length;
  // A rise of more than half a lap is no drive through the lap: the car
  // was put back behind the line (its start spot), and crossed nothing.
  if (!(to > from) || to > from + 0.5f * length) return;
  struct LinePoint {
    int line;
    float at;
  };
  const LinePoint points[] = {{1, sectors.SectorEnd(1)}, {2, sectors.SectorEnd(2)}, {0, length},
                              {1, length + sectors.SectorEnd(1)}, {2, length + sectors.SectorEnd(2)}};
  for (const LinePoint& point : points) {
    if (from < point.at && point.at <= to) {
      const float t = fromTime + (point.at - from) / (to - from) * (toTime - fromTime);
      crossings.push_back({&car, point.line, t});
    }
  }
}

void CrossLines(std::vector<LineCrossing>& crossings) {
  std::stable_sort(crossings.begin(), crossings.end(),
                   [](const LineCrossing& a, const LineCrossing& b) { return a.time < b.time; });
  for (const LineCrossing& crossing : crossings) {
    VehicleRules& car = *crossing.car;
    car.DetectLineCrossing(crossing.line, crossing.time);
    // The driver is told of every line the car touches (events 1..3),
    // whether or not the rules counted it.
    if (car.slot != nullptr) car.slot->AI().HandleEvent(crossing.line + 1);
  }
}

void CrossLinesBetween(VehicleRules& car, const LapSectors& sectors, float from, float fromTime, float to,
                       float toTime) {
  std::vector<LineCrossing> crossings;
  LinesBetween(car, sectors, from, fromTime, to, toTime, crossings);
  CrossLines(crossings);
}

namespace {

// Where the car stands for the lines: its own place along the path. The
// standings hold a car at the line until the rules saw it cross, which would
// put every crossing at the end of a frame; without a path (or once retired)
// the standings' distance serves.
float LineDistance(VehicleRules& car) {
  if (car.slot == nullptr || car.finishStatus == VehicleRules::kRetired ||
      car.slot->vehicle.NearestWaypoint() == nullptr) {
    return car.lapDistance;
  }
  return car.slot->vehicle.GetPathDistance();
}

}  // namespace

void TimingLineStandIn::Reset() {
  for (Seen& seen : seen_) seen = Seen{};
  lastTime_ = 0.0f;
}

void TimingLineStandIn::Update() {
  const auto now = static_cast<float>(Linked<VidManService>().SessionClock());
  if (now < lastTime_) Reset();
  lastTime_ = now;
  crossings_.clear();
  for (VehicleRules* car : ActiveRulesRecords()) {
    // Remote cars are timed by their owners' messages.
    if (car->slot != nullptr && !FieldVehicles::DrivenHere(*car->slot)) continue;
    const std::int32_t id = car->SlotId();
    if (id < 0 || id >= static_cast<std::int32_t>(seen_.size())) continue;
    Seen& seen = seen_[static_cast<std::size_t>(id)];
    NoteLapControl(*car);
    const float distance = LineDistance(*car);
    if (seen.known) LinesBetween(*car, sectors_, seen.distance, seen.time, distance, now, crossings_);
    seen = {true, distance, now};
  }
  CrossLines(crossings_);
}
