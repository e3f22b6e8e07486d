/*
 * Decides where a car is placed from plain session and car values, without touching the game's
 * state. ChooseStartSpot builds on FormationCondition and adds the cases of the safety car and of
 * the lights phase.
 */
#include "racecontrol/grid/startspot.h"

namespace {

constexpr std::int32_t kWaiting = 0;
constexpr std::int32_t kGridWalk = 2;
constexpr std::int32_t kFormation = 3;
constexpr std::int32_t kLights = 4;
// Situation casts the Steward's start type to a number, so these values must agree with that enum.
constexpr std::int32_t kStanding = 0;
constexpr std::int32_t kStandingAfterFormation = 1;
constexpr std::int32_t kRolling = 2;
constexpr float kFormationGrace = 2.0f;

}  // namespace

bool FormationCondition(const StartSpotSituation& s) {
  if (!s.race || s.startType == kStanding) return false;
  // In the formation phase the condition holds at 1.5 seconds and has lapsed at 2.5.
  return (s.phase == kWaiting && s.reconnaissanceLaps == 0) || s.phase == kGridWalk ||
         (s.phase == kFormation && s.sinceFormationStart <= kFormationGrace);
}

StartSpot ChooseStartSpot(const StartSpotSituation& s, const StartSpotCar& car) {
  const bool formation = FormationCondition(s);
  if (car.safetyCar) {
    const bool skipped = s.race && s.phase == kFormation && s.skipRequested;
    return formation && !skipped && s.startType == kRolling && s.startLocation == 0 ? StartSpot::kAuxGrid
                                                                                  : StartSpot::kAuxPit;
  }
  // At the lights a standing start puts the car on the grid; a standing start after a formation
  // lap does so only if the car is not in the pit lane, and a rolling start sends it to the
  // garage.
  const bool onGrid = formation || (s.race && (s.phase == kGridWalk || s.phase == kLights) && s.startType == kStanding) ||
                      (s.race && s.phase == kLights && s.startType == kStandingAfterFormation && !car.inPitLane);
  return car.eligible && !(car.localPlayer && s.menusShown) && onGrid ? StartSpot::kGrid : StartSpot::kGarage;
}
