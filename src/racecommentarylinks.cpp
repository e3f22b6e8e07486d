/*
 * Answers the spotter's questions from the vehicle slots, the steward and the session clock. The
 * player's car and the others go through the same prediction, so their samples refer to the same
 * two moments ahead and can be compared. Nothing is stored between calls; each one reads the slots
 * afresh.
 */
#include "racecommentarylinks.h"

#include "app/carstate.h"
#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/math/matrix3.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "racecontrol/steward.h"
#include "vehicle/car/carfootprint.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

using VSM = VehicleStateMessage;

constexpr float kLookAhead[2] = {0.3f, 1.8f};

float SessionNow() { return static_cast<float>(Linked<VidManService>().SessionClock()); }

}  // namespace

bool RaceSpotter::OvalTrack() const { return !steward_.roadCourse; }

// Control kinds -1 (unoccupied) and 2 (remote) do not count as a local player; a computer-driven
// player car does.
bool RaceSpotter::LocalPlayer() const {
  const Slot* player = dynMan_.PlayerSlot();
  return player != nullptr && player->ControlKind() != -1 && player->ControlKind() != 2;
}

bool RaceSpotter::PlayerCar(SpotterPlayer& out) {
  Slot* player = dynMan_.PlayerSlot();
  // On false, out has not been touched.
  if (player == nullptr) return false;
  const Vehicle& car = player->vehicle;
  out.inPits = player->pit.inPitLane;
  out.finishState = player->entry.finishStatus;
  // Race control keeps no phase per car: the session's phase stands for it.
  out.phase = game.sessionPhase;
  out.speedSquared = car.worldVelocity.LengthSquared();
  out.travelAlignment = car.TravelAlignment();
  out.car = Predict(*player, SessionNow());
  return true;
}

void RaceSpotter::OtherCars(std::vector<SpotterCarSamples>& out) {
  out.clear();
  const Slot* player = dynMan_.PlayerSlot();
  const float now = SessionNow();
  const float freshFor = multiplayerOptions.extrapolationTime.value;
  // The clock was read once above, so all cars are predicted from the same instant. With no player
  // slot, the comparison below excludes nobody.
  for (std::int32_t k = 0; k < dynMan_.activeCount; ++k) {
    Slot* slot = dynMan_.Active(k);
    if (slot == nullptr || slot == player || !slot->shown || !slot->displayFlag || slot->pit.inPitLane) continue;
    // Only remote cars can go stale. With a limit of 2 s, a car last updated 2.5 s ago is left
    // out, while one at exactly 2 s stays.
    if (slot->ControlKind() == 2 && now - static_cast<float>(slot->vehicle.lastUpdateTime) > freshFor) continue;
    out.push_back(Predict(*slot, now));
  }
}

SpotterCarSamples RaceSpotter::Predict(Slot& slot, float now) {
  SpotterCarSamples s;
  s.slot = slot.Id();
  const CarFootprint footprint = FootprintOf(slot.vehicle);
  // Front and left are negated, so the four extents become signed offsets from the car's origin.
  s.body = SpotterBody{-footprint.front, footprint.rear, -footprint.left, footprint.right};
  VehicleMessage state;
  slot.PackStateMessage(state, now);
  for (int k = 0; k < 2; ++k) {
    VehicleMessage predicted;
    // Both predictions start from the same packed state; the second does not build on the first.
    CarState::Correct(now + kLookAhead[k], state, predicted, true, kLookAhead[k] + 1.0f);
    ClampCarStateToGround(predicted, 0.0f);
    SpotterSample& sample = s.sample[k];
    sample.position = VSM::GetPosition(predicted);
    sample.velocity = VSM::UnpackLinearVelocity(predicted);
    Matrix3 rotation;
    Matrix3::FromAngles(VSM::GetOrientation(predicted), rotation);
    // The second column of the rotation is the body's up axis in world coordinates.
    sample.bodyUp = Vector3{rotation.m[0][1], rotation.m[1][1], rotation.m[2][1]};
    // The waypoint is looked up at the predicted position, not the present one; if there is none,
    // the path vectors keep their initial values.
    if (const TrackWaypoint* w = slot.vehicle.NearestWaypointTo(sample.position)) {
      sample.pathNormal = w->normal;
      sample.pathDirection = w->lineDirection;
    }
  }
  return s;
}
