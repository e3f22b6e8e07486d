/*
 * Builds results entries from live cars in two passes. The first copies each active car that has a
 * rules record into an entry, combining the record's results with the slot's names and texts. The
 * second compares cars of the same class to find class positions, then asks for points, because
 * class points depend on the finished position. The conversion from a rules record stands alone so
 * that it also serves records without a slot.
 */
#include "racecontrol/results/fieldresults.h"

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textutil.h"
#include "profile/career/scoringpoints.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kFirstServerSlot = 72;

// Drivers whose results count as a player's: those of other machines in the
// player slots, and the local player in the car.
bool CountsAsPlayer(const Slot& slot) {
  // Remote cars count in slots 0 to 71 only. The local player must also be in the player vehicle,
  // and other kinds of control do not count.
  if (slot.ControlKind() == SessionCar::kRemote) return slot.Id() < kFirstServerSlot;
  return slot.ControlKind() == SessionCar::kLocalPlayer && slot.IsPlayerVehicle();
}

bool SameClass(const Slot& a, const Slot& b) { return StrIEqual(a.classText.c_str(), b.classText.c_str()); }

}  // namespace

void DescribeVehicle(ResultsEntry& entry, const std::string& vehicleFile) {
  // A file the list lacks leaves the entry as it was, with vehicleKnown still false by default,
  // and the driver block then omits its vehicle lines.
  if (const VehicleEntry* vehicle = FindVehicleByFile(vehicleFile.c_str())) {
    entry.vehicleKnown = true;
    entry.vehicleFile = std::string(PathFileName(std::string_view(vehicle->fileName)));
    entry.carType = vehicle->CategoryLeaf();
  }
}

ResultsEntry EntryOfRules(const VehicleRules& rules) {
  ResultsEntry entry;
  entry.eligible = rules.eligible;
  entry.gridPosition = rules.gridPosition;
  entry.place = rules.place;
  // Negative lap counts are raised to 0 before the cast, which would otherwise make them huge. The
  // smaller of the two sizes then keeps the copy inside the array, while lapsCompleted itself is
  // passed on uncut.
  const std::size_t held = std::min(rules.laps.size(), static_cast<std::size_t>(std::max(rules.lapsCompleted, 0)));
  entry.laps.assign(rules.laps.begin(), rules.laps.begin() + static_cast<std::ptrdiff_t>(held));
  entry.lapsCompleted = rules.lapsCompleted;
  entry.bestLap = rules.bestLap;
  entry.totalTime = rules.totalTime;
  entry.pitStops = rules.pitStops;
  entry.finishStatus = rules.finishStatus;
  entry.dnfReason = rules.dnfReason;
  entry.penaltyMass = rules.penaltyMass;
  entry.driverNames = rules.driverNames;
  return entry;
}

ResultsEntry EntryOfCar(const Slot& slot, const VehicleRules& rules) {
  ResultsEntry entry = EntryOfRules(rules);
  entry.name = slot.entry.CurrentDriverName();
  DescribeVehicle(entry, slot.entry.vehicleFile);
  entry.vehicleName = slot.vehicleName;
  entry.carClass = slot.classText;
  entry.carNumber = slot.carNumberText;
  entry.teamName = slot.teamName;
  entry.isPlayer = CountsAsPlayer(slot);
  entry.driverChanges = slot.driverChangeCount;
  return entry;
}

FieldResults GatherFieldResults() {
  FieldResults field;
  const std::vector<Slot*> active = FieldVehicles().Active();
  VehicleRulesFactory& records = Linked<VehicleRulesFactory>();
  std::vector<Slot*> cars;
  for (Slot* slot : active)
    if (const VehicleRules* rules = records.Find(slot->Id())) {
      // Car and entry are appended together, so index i means the same car in both lists below. A
      // slot without a rules record enters neither.
      cars.push_back(slot);
      field.entries.push_back(EntryOfCar(*slot, *rules));
      field.mostLaps = std::max(field.mostLaps, rules->lapsCompleted);
    }
  for (std::size_t i = 0; i < cars.size(); ++i) {
    ResultsEntry& entry = field.entries[i];
    for (std::size_t j = 0; j < cars.size(); ++j) {
      if (!SameClass(*cars[i], *cars[j])) continue;
      // Positions start at 1 and rise by one for each classmate strictly ahead, so a car does not
      // count itself and equal places share a position. With classmates in places 2, 5 and 7, the
      // last gets class position 3.
      if (field.entries[j].gridPosition < entry.gridPosition) ++entry.classGridPosition;
      if (field.entries[j].place < entry.place) ++entry.classPosition;
    }
    entry.points = GetScoringPoints(cars[i]->entry, -1);
    // Must follow the inner loop, which completes classPosition.
    entry.classPoints = GetScoringPoints(cars[i]->entry, entry.classPosition);
  }
  return field;
}
