/*
 * Finds the car that the caution goes by and supplies the small shared pieces around it: distance,
 * time, authority and the lap announcement. Places and line positions give slot ids, which are
 * turned into rules records here, so empty or unused positions drop out in one spot.
 */
#include "racecontrol/caution/cautionfield.h"

#include "app/game.h"
#include "app/services/net.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/activerules.h"
#include "profile/session/sessioncar.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr float kRemoteStateFresh = 3.0f;

}  // namespace

namespace cautionfield {

VehicleRules* ActiveRecord(std::int32_t slotId) {
  for (VehicleRules* car : ActiveRulesRecords())
    if (car->slot != nullptr && car->slot->Id() == slotId && car->slot->ControlKind() != -1) return car;
  return nullptr;
}

VehicleRules* ReferenceCar(const Steward& steward, float now) {
  auto first = [&steward, now](bool lines) -> VehicleRules* {
    for (std::int32_t n = 0; n < PlaceTable::kPlaces; ++n) {
      VehicleRules* car = ActiveRecord(lines ? steward.lineOrder.GetSlotAt(n) : steward.GetVehicleAtPlace(n));
      if (car == nullptr) continue;
      // A record that got this far has a slot, so it is read unchecked. A remote state aged 2.9 s
      // passes; one of exactly 3 s does not.
      if (car->slot->ControlKind() == SessionCar::kRemote && now - car->slot->lastStateTime >= kRemoteStateFresh)
        continue;
      return car;
    }
    return nullptr;
  };
  // With nobody in the lines the caution still goes by the leader.
  VehicleRules* car = steward.yellowState > 1 ? first(true) : nullptr;
  return car != nullptr ? car : first(false);
}

double TotalDistance(const VehicleRules& car, float lapLength) {
  // The cast makes the whole sum double, which keeps small gaps exact after many laps.
  return static_cast<double>(car.lapsCompleted) * lapLength + car.lapDistance;
}

float Now() { return static_cast<float>(Linked<VidManService>().SessionClock()); }

// Only the lowest bit of the role counts, so role 3 qualifies and role 2 does not.
bool Authority() { return (game.networkRole & 1) != 0; }

void CountCautionLap() {
  RaiseRaceMessage(racemessages::kCautionLapCounted, racemessages::kDelivery);
  NetCommService& net = Linked<NetCommService>();
  if (net.GetState() != 0) net.SendNetworkEvent(kCautionLapEvent, 0);
}

}  // namespace cautionfield
