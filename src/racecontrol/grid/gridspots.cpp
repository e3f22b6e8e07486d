/*
 * Answers the vehicles' questions to race control. The spot methods ask the AI database for a
 * location of the track, test it with IsLocationSet and fall back on the base class's grid spot
 * when none is set. GetStartSpot gathers the session and the car into plain values, lets
 * ChooseStartSpot decide and then calls one of those spot methods. The other answers are read from
 * the Steward, the pit groups, the pit boxes or the slot's VehicleRules. The Steward, groups and
 * boxes are held by reference, so they must outlive this object.
 */
#include "racecontrol/grid/gridspots.h"

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/menus.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/grid/pitboxes.h"
#include "racecontrol/grid/pitgroups.h"
#include "racecontrol/rules/rulesnames.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

// On false the outputs are not a usable place; the spot methods then hand them to the base class's
// GetGridSpot.
bool GridSpots::AuxSpot(std::int32_t n, Vector3& position, Vector3& angles) const {
  Linked<AIDatabaseService>().GetAuxLocation(n, position, angles);
  return IsLocationSet(position, angles);
}

void GridSpots::GetGridSpot(const Slot& slot, Vector3& position, Vector3& angles) {
  const AIDatabaseService& database = Linked<AIDatabaseService>();
  bool found = false;
  if (slot.isSafetyCar != 0) {
    found = AuxSpot(0, position, angles);
  } else {
    // Grid positions count from 1 and the database's locations from 0, so the car in position 1
    // takes location 0.
    database.GetGridLocation(slot.Rules().gridPosition - 1, position, angles);
    found = IsLocationSet(position, angles);
  }
  if (!found) VehicleRaceControl::GetGridSpot(slot, position, angles);
}

void GridSpots::GetPitSpot(const Slot& slot, Vector3& position, Vector3& angles) {
  bool found = false;
  if (slot.isSafetyCar != 0) {
    found = AuxSpot(1, position, angles);
  } else {
    // The slot's own record takes the assignment.
    Slot* own = slot.pitGroup < 0 ? Linked<DynMan>().GetSlot(slot.Id()) : nullptr;
    // Assigns only when the car has no pit group yet. The slot here is const, so the change goes
    // through DynMan's record; the lookup below sees it only if the caller passed that same record
    // and not a copy.
    if (own != nullptr) own->AssignGarageLocation();
    Linked<AIDatabaseService>().GetPitLocation(slot.pitGroup, position, angles);
    found = IsLocationSet(position, angles);
  }
  // A track without pit locations puts the car on its plain grid spot, not in a garage.
  if (!found) VehicleRaceControl::GetGridSpot(slot, position, angles);
}

// Can change the slot: a car without a pit group is given a garage location first.
// PitBoxes::Reassign relies on this, setting pitGroup to -1 and then calling here to get a new
// one.
void GridSpots::GetGarageSpot(Slot& slot, Vector3& position, Vector3& angles) {
  bool found = false;
  if (slot.isSafetyCar != 0) {
    // The safety car has no garage of its own and uses the same auxiliary location as for its pit
    // spot.
    found = AuxSpot(1, position, angles);
  } else {
    if (slot.pitGroup < 0) slot.AssignGarageLocation();
    Linked<AIDatabaseService>().GetGarageLocation(slot.pitGroup, slot.garageSpot, position, angles);
    found = IsLocationSet(position, angles);
  }
  if (!found) VehicleRaceControl::GetGridSpot(slot, position, angles);
}

// Takes a fresh snapshot on each call, so GetStartSpot and RaceStart judge the session by the same
// fields.
StartSpotSituation GridSpots::Situation() const {
  StartSpotSituation s;
  s.race = IsRaceSessionType(game.sessionType);
  s.phase = game.sessionPhase;
  s.startType = static_cast<std::int32_t>(steward_.startType);
  s.startLocation = steward_.startLocation;
  s.reconnaissanceLaps = Linked<PlayerFileItems>().reconnaissance[kModeCurrent].value;
  // Measured from the start of the current phase, whichever that is; FormationCondition therefore
  // looks at it only in the formation phase.
  s.sinceFormationStart =
      static_cast<float>(Linked<VidManService>().SessionClock()) - steward_.phaseStartTime;
  // A skip counts as requested as soon as skipTime holds anything but the kNotSet marker, whatever
  // the time is.
  s.skipRequested = steward_.skipTime != Steward::kNotSet;
  s.menusShown = Linked<OptionsService>().monitorMode;
  return s;
}

// Returns true only when the car was sent to the grid; pit and garage places give false.
bool GridSpots::GetStartSpot(Slot& slot, Vector3& position, Vector3& angles) {
  StartSpotCar car;
  car.safetyCar = slot.isSafetyCar != 0;
  car.eligible = slot.Rules().eligible;
  car.localPlayer = slot.ControlKind() == SessionCar::kLocalPlayer;
  car.inPitLane = slot.pit.inPitLane;
  switch (ChooseStartSpot(Situation(), car)) {
    case StartSpot::kGrid:
    // Both grid results share one call because GetGridSpot itself tells the safety car from the
    // others and picks the auxiliary location.
    case StartSpot::kAuxGrid:
      GetGridSpot(slot, position, angles);
      return true;
    case StartSpot::kAuxPit:
      GetPitSpot(slot, position, angles);
      return false;
    case StartSpot::kGarage:
      break;
  }
  // Assigns a garage location on the way if the car has none, which is why this method needs a
  // slot it may change.
  GetGarageSpot(slot, position, angles);
  return false;
}

const char* GridSpots::GetPitGroupName(std::int32_t n) { return groups_.Name(n); }

std::int32_t GridSpots::GetPitGroupSize(std::int32_t n) { return groups_.Size(n); }

void GridSpots::RefreshGarageOccupancy() { boxes_.RefreshOccupancy(); }

// Only raises the flag; the work is done in Steward::RefreshPitBoxNumbers, which lowers it again.
void GridSpots::FlagGarageOccupancyStale() { steward_.pitBoxRefreshPending = true; }

void GridSpots::LogEvent(const char* name, const char* text) { steward_.LogEvent(name, text); }

const char* GridSpots::RetirementName(std::int32_t reason) { return FailureName(reason); }

bool GridSpots::CheckFalseStart(Slot& slot) { return !FieldVehicles::LinedUp(slot); }

std::int32_t GridSpots::SessionPhase() { return game.sessionPhase; }

bool GridSpots::GridGarages() { return steward_.pitOrderByQualifying; }

bool GridSpots::IsSessionStarted() { return steward_.IsSessionStarted(); }

float GridSpots::RaceTimeScale() { return steward_.timeScale; }

bool GridSpots::RoadCourse() { return steward_.roadCourse; }

bool GridSpots::SingleRunMode() { return steward_.singleRunMode; }

float GridSpots::StuckTimeLimit() { return steward_.stuckTimeLimit; }

float GridSpots::PitApproachDistance() { return steward_.pitApproachDistance; }

RaceStartState GridSpots::RaceStart() {
  const StartSpotSituation now = Situation();
  RaceStartState s;
  s.race = now.race;
  // The two rolling start types become one answer here, though ChooseStartSpot keeps telling start
  // types apart by number.
  s.rolling = steward_.startType == Steward::kRollingStart || steward_.startType == Steward::kFastRollingStart;
  s.phase = now.phase;
  s.sincePhaseStart = static_cast<double>(now.sinceFormationStart);
  return s;
}

void GridSpots::UpdateRules(Slot& slot, float dt) {
  // A slot without rules is passed over silently.
  if (VehicleRules* rules = Linked<VehicleRulesFactory>().Find(slot.Id())) rules->Update(dt);
}

void GridSpots::RecordContact(Slot& slot, std::int32_t otherSlot, double time) {
  if (VehicleRules* rules = Linked<VehicleRulesFactory>().Find(slot.Id()))
    rules->RecordContact(otherSlot, static_cast<float>(time));
}

bool GridSpots::HeadlightRule() { return steward_.headlightsRequired; }
