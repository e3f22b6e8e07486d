/*
 * Turns a car's session result into championship points from tables in the data tree.
 * GetScoringPoints picks the rule by the game's session type: qualifying pays for first place
 * alone, a race pays for the place plus bonuses, and other sessions pay nothing. Place points also
 * depend on GetMinLaps, which measures the car against the current leader. Results are worked out
 * from the live slots at each call, so the session's cars must still be in place.
 */
#include "profile/career/scoringpoints.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datanode.h"
#include "foundation/text/textutil.h"
#include "profile/career/careerlinks.h"
#include "profile/career/careernumbers.h"
#include "profile/content/treelookups.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

namespace {

// The key-form name of a race session ("Race", "Race2", ...); "Unknown" for
// any other session.
const char* RaceKeyName(std::int32_t type) { return IsRaceSessionType(type) ? SessionName(type, false) : "Unknown"; }

// The value of a child of "OtherScoringInfo"; 0 when either is missing.
double OtherScoringValue(const char* key) {
  const DataNode* info = FindNamedNode("OtherScoringInfo");
  return info != nullptr ? NodeNumber(info->FindChild(key), 0.0) : 0.0;
}

// The class words of the car's vehicle; "" when it is not listed.
std::string VehicleClass(const SessionCar& car) {
  const VehicleEntry* vehicle = vehicleList.Entry(car.vehicleIndex);
  return vehicle != nullptr ? vehicle->classes : std::string();
}

// The race's own table replaces the general one as a whole. For "Race2" the first lookup is
// "SeasonScoringInfoRace2"; a place past that table's last child earns 0 even if the general table
// is longer.
double PositionPoints(const SessionCar& car, std::int32_t place, std::int32_t type) {
  if (place < 1 || car.completedLaps < GetMinLaps(car)) return 0.0;
  const DataNode* table = FindNamedNode((std::string("SeasonScoringInfo") + RaceKeyName(type)).c_str());
  if (table == nullptr) table = FindNamedNode("SeasonScoringInfo");
  return table != nullptr ? NodeNumber(table->GetChild(place - 1), 0.0) : 0.0;
}

// The first active car with the most laps led; null when nobody led one.
const SessionCar* MostLapsLeader(const std::vector<SessionCar*>& cars) {
  const SessionCar* holder = nullptr;
  std::int32_t most = 0;
  for (const SessionCar* car : cars) {
    const std::int32_t led = LapsLed(*car);
    // Strictly greater, so on a tie the car earlier in the list keeps the bonus.
    if (led > most) {
      most = led;
      holder = car;
    }
  }
  return holder;
}

bool HasFastestLap(const std::vector<SessionCar*>& cars, const SessionCar& car, bool sameClassOnly) {
  if (car.bestLap <= 0.0f) return false;
  const std::string ownClass = sameClassOnly ? VehicleClass(car) : std::string();
  for (const SessionCar* other : cars) {
    // Only a strictly faster lap takes the bonus away, so two cars that share the best time both
    // count as fastest. A time of 0 or less is no lap.
    if (other->bestLap <= 0.0f || other->bestLap >= car.bestLap) continue;
    if (sameClassOnly && !StrIEqual(VehicleClass(*other).c_str(), ownClass.c_str())) continue;
    return false;
  }
  return true;
}

double RacePoints(const SessionCar& car, std::int32_t place, std::int32_t type) {
  if (car.finishStatus == SessionCar::kDisqualified) return 0.0;
  const std::vector<SessionCar*> cars = ActiveCars();
  double points = PositionPoints(car, place == -1 ? car.place : place, type);
  if (const double bonus = OtherScoringValue("MostLapsLead"); bonus != 0.0) {
    const SessionCar* holder = MostLapsLeader(cars);
    if (holder != nullptr && holder->slotId == car.slotId) points += bonus;
  }
  if (LapsLed(car) > 0) points += OtherScoringValue("AnyLapsLead");
  // An explicit place limits the comparison to the car's own class; -1 compares the whole field.
  if (HasFastestLap(cars, car, place != -1)) points += OtherScoringValue("FastestLap");
  return points;
}

}  // namespace

float GetScoringPoints(const SessionCar& car, std::int32_t place) {
  if (!car.scored) return 0.0f;
  const std::int32_t type = game.sessionType;
  if (IsQualifyingSessionType(type)) {
    return (place == -1 ? car.place : place) == 1 ? static_cast<float>(OtherScoringValue("PolePosition")) : 0.0f;
  }
  if (IsRaceSessionType(type)) return static_cast<float>(RacePoints(car, place, type));
  return 0.0f;
}

std::int32_t GetMinLaps(const SessionCar& car) {
  const double fraction = NodeNumber(FindNamedNode("Min Lap Percentage"), 60.0) * 0.01;
  const SessionCar* leader = CarAtPlace(1);
  if (leader == nullptr) return 1;
  double laps = leader->completedLaps;
  const float own = Linked<CareerLinks>().PerformanceRating(car);
  const float best = Linked<CareerLinks>().PerformanceRating(*leader);
  // With 50 leader laps and ratings of 25 against 100, the root of 0.25 is 0.5, which gives 25
  // laps, and 60 percent of that is 15. The limit at 0 keeps a negative rating out of the square
  // root, and the test on best prevents a division by zero.
  if (own < best && best > 0.0f) laps *= std::sqrt(std::max(own, 0.0f) / best);
  return std::max(RoundToInt32(laps * fraction), 1);
}
