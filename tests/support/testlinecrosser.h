#pragma once
// Tests' line crosser: drives the rules' timing lines from the cars' lap
// distances, without a track scene. A car touches a timing line when its lap
// distance passes the line between two steps: the start/finish line at 0
// (the lap length), sector lines 1 and 2 at their distances. The crossing
// time is interpolated between the steps. (The program times laps from the
// track's triggers.)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/sectors/lapsectors.h"
#include "racecontrol/timing/activerules.h"
#include "racecontrol/timing/lapcontrol.h"
#include "vehicle/slots/slot.h"

// One line a car touched, at its interpolated session time.
struct LineCrossing {
  VehicleRules* car = nullptr;
  std::int32_t line = 0;
  float time = 0.0f;
};

// The car moved from `from` (at session time fromTime) to `to` (toTime),
// lap distances of the same lap or of the next (a drop of more than half a
// lap is a new lap, a rise of more than half a lap a move back over the
// start/finish line); appends each line passed in between, in the order
// passed.
inline void LinesBetween(VehicleRules& car, const LapSectors& sectors, float from, float fromTime, float to, float toTime,
                  std::vector<LineCrossing>& crossings);

// Hands the crossings to the rules in the order of their times (crossings at
// the same time keep their order), and tells each car's driver of every line
// it touched (events 1..3).
inline void CrossLines(std::vector<LineCrossing>& crossings);

// LinesBetween and CrossLines for one car.
inline void CrossLinesBetween(VehicleRules& car, const LapSectors& sectors, float from, float fromTime, float to,
                       float toTime);

// Runs the contact rule above for every car driven on this machine (the
// player's and the computer's) taking part, once per frame, from where each
// car stands on the track path (Vehicle::GetPathDistance: the standings'
// VehicleRules::lapDistance holds a car at the finish line, and serves only
// for a car without a path) and the session clock. All the frame's crossings
// of the field are taken in time order, so the car that reached a line first
// is first there for the rules too. Each car's lap also notes who drove it.
// A clock that went back starts anew.
class TestLineCrosser {
 public:
  explicit TestLineCrosser(const LapSectors& sectors) : sectors_(sectors) {}
  void Update();
  void Reset();

 private:
  struct Seen {
    bool known = false;
    float distance = 0.0f;
    float time = 0.0f;
  };
  const LapSectors& sectors_;
  std::array<Seen, 105> seen_{};
  std::vector<LineCrossing> crossings_;
  float lastTime_ = 0.0f;
};

inline void LinesBetween(VehicleRules& car, const LapSectors& sectors, float from, float fromTime, float to, float toTime,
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

inline void CrossLines(std::vector<LineCrossing>& crossings) {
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

inline void CrossLinesBetween(VehicleRules& car, const LapSectors& sectors, float from, float fromTime, float to,
                       float toTime) {
  std::vector<LineCrossing> crossings;
  LinesBetween(car, sectors, from, fromTime, to, toTime, crossings);
  CrossLines(crossings);
}

namespace linecrosser {

// Where the car stands for the lines: its own place along the path. The
// standings hold a car at the line until the rules saw it cross, which would
// put every crossing at the end of a frame; without a path (or once retired)
// the standings' distance serves.
inline float LineDistance(VehicleRules& car) {
  if (car.slot == nullptr || car.finishStatus == VehicleRules::kRetired ||
      car.slot->vehicle.NearestWaypoint() == nullptr) {
    return car.lapDistance;
  }
  return car.slot->vehicle.GetPathDistance();
}

}  // namespace linecrosser

inline void TestLineCrosser::Reset() {
  for (Seen& seen : seen_) seen = Seen{};
  lastTime_ = 0.0f;
}

inline void TestLineCrosser::Update() {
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
    const float distance = linecrosser::LineDistance(*car);
    if (seen.known) LinesBetween(*car, sectors_, seen.distance, seen.time, distance, now, crossings_);
    seen = {true, distance, now};
  }
  CrossLines(crossings_);
}
