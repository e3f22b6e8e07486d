/*
 * Works out the season points of one car from the linked session and from named nodes of the data
 * tree. GetScoringPoints branches on the session type: qualifying pays for the pole alone, a race
 * adds bonuses to the position points, and other types give 0. Position points depend on
 * GetMinLaps, which derives the required distance from the leader's laps. Nothing is stored here,
 * so a result follows the session as it stands at the call.
 */
#include "profile/scoringpoints.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/game.h"
#include "foundation/datanode.h"
#include "foundation/textutil.h"
#include "profile/careerlinks.h"
#include "profile/careernumbers.h"
#include "profile/treelookups.h"

namespace {

bool IsQualifying(std::int32_t type) { return type >= 5 && type <= 8; }
bool IsRace(std::int32_t type) { return type >= 10 && type <= 13; }

// The key-form names of the race sessions.
const char* RaceKeyName(std::int32_t type) {
  static constexpr const char* kNames[] = {"Race", "Race2", "Race3", "Race4"};
  return IsRace(type) ? kNames[type - 10] : "Unknown";
}

// The value of a child of "OtherScoringInfo"; 0 when either is missing.
double OtherScoringValue(const char* key) {
  const DataNode* info = FindNamedNode("OtherScoringInfo");
  return info != nullptr ? NodeNumber(info->FindChild(key), 0.0) : 0.0;
}

// The laps the vehicle led among its first min(lap records, completed laps).
std::int32_t LapsLed(const SessionVehicle& vehicle) {
  // A negative lap count is raised to 0 before the cast; as an unsigned number it would be huge
  // and let all the records count.
  const std::size_t counted =
      std::min(vehicle.lapLed.size(), static_cast<std::size_t>(std::max(vehicle.completedLaps, 0)));
  return static_cast<std::int32_t>(std::count(vehicle.lapLed.begin(), vehicle.lapLed.begin() + counted, true));
}

double PositionPoints(const SessionVehicle& vehicle, std::int32_t place, std::int32_t type) {
  if (place < 1 || vehicle.completedLaps < GetMinLaps(vehicle.slot)) return 0.0;
  // A table for the one race, such as "SeasonScoringInfoRace2" for type 11, takes precedence over
  // the shared one. Child 0 holds the points for place 1.
  const DataNode* table = FindNamedNode((std::string("SeasonScoringInfo") + RaceKeyName(type)).c_str());
  if (table == nullptr) table = FindNamedNode("SeasonScoringInfo");
  return table != nullptr ? NodeNumber(table->GetChild(place - 1), 0.0) : 0.0;
}

// The first active vehicle with the most laps led; null when nobody led one.
const SessionVehicle* MostLapsLeader(const SessionState& session) {
  const SessionVehicle* holder = nullptr;
  std::int32_t most = 0;
  for (const SessionVehicle& vehicle : session.vehicles) {
    const std::int32_t led = LapsLed(vehicle);
    if (led > most) {
      most = led;
      holder = &vehicle;
    }
  }
  return holder;
}

bool HasFastestLap(const SessionState& session, const SessionVehicle& vehicle, bool sameClassOnly) {
  if (vehicle.bestLap <= 0.0f) return false;
  for (const SessionVehicle& other : session.vehicles) {
    // An equal lap does not beat this one, so two cars with the same best time both hold the
    // fastest lap.
    if (other.bestLap <= 0.0f || other.bestLap >= vehicle.bestLap) continue;
    if (sameClassOnly && !StrIEqual(other.vehicleClass.c_str(), vehicle.vehicleClass.c_str())) continue;
    return false;
  }
  return true;
}

// A place of -1 means the car's own place, with the fastest lap judged against the whole field. A
// place given by the caller also narrows the fastest lap to the car's class; the laps-led bonuses
// are the same either way. Finish status 3 loses the bonuses too.
double RacePoints(const SessionState& session, const SessionVehicle& vehicle, std::int32_t place, std::int32_t type) {
  if (vehicle.finishStatus == 3) return 0.0;
  const std::int32_t ownPlace = place == -1 ? vehicle.place : place;
  double points = PositionPoints(vehicle, ownPlace, type);
  if (const double bonus = OtherScoringValue("MostLapsLead"); bonus != 0.0) {
    const SessionVehicle* holder = MostLapsLeader(session);
    if (holder != nullptr && holder->slot == vehicle.slot) points += bonus;
  }
  if (LapsLed(vehicle) > 0) points += OtherScoringValue("AnyLapsLead");
  if (HasFastestLap(session, vehicle, place != -1)) points += OtherScoringValue("FastestLap");
  return points;
}

}  // namespace

float GetScoringPoints(std::int32_t slot, std::int32_t place) {
  const SessionState& session = careerLinks().Session();
  const SessionVehicle* vehicle = session.FindSlot(slot);
  if (vehicle == nullptr || !vehicle->scored) return 0.0f;
  const std::int32_t type = game.sessionType;
  if (IsQualifying(type)) {
    const std::int32_t ownPlace = place == -1 ? vehicle->place : place;
    return ownPlace == 1 ? static_cast<float>(OtherScoringValue("PolePosition")) : 0.0f;
  }
  if (IsRace(type)) return static_cast<float>(RacePoints(session, *vehicle, place, type));
  return 0.0f;
}

std::int32_t GetMinLaps(std::int32_t slot) {
  const double fraction = NodeNumber(FindNamedNode("Min Lap Percentage"), 60.0) * 0.01;
  const SessionState& session = careerLinks().Session();
  const SessionVehicle* leader = session.AtPlace(1);
  const SessionVehicle* vehicle = session.FindSlot(slot);
  double laps = leader != nullptr ? leader->completedLaps : 0;
  if (leader != nullptr && vehicle != nullptr && vehicle->performanceRating < leader->performanceRating &&
      leader->performanceRating > 0.0f) {
    // With 50 leader laps and ratings of 0.81 against 1.0, the root is 0.9 and 45 laps remain; 60
    // percent of these makes 27. The test above keeps the divisor above 0.
    laps *= std::sqrt(std::max(vehicle->performanceRating, 0.0f) / leader->performanceRating);
  }
  // At least one lap is required even without a leader, so a car that completed none gets no
  // position points.
  return std::max(RoundToInt32(laps * fraction), 1);
}
