/*
 * Passes the steward's pit-area work on to the pit stop records of the active cars. One helper
 * finds the records, so the methods differ only in what they do with each.
 */
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/pitstops/pitstopstatefactory.h"
#include "racecontrol/steward.h"
#include "vehicle/slots/slot.h"

namespace {

template <class Work>
void ForEachPitRecord(Work work) {
  PitStopStateFactory& records = Linked<PitStopStateFactory>();
  for (Slot* slot : FieldVehicles().Active()) {
    // A slot without a record is skipped.
    if (PitStopState* pit = records.Find(slot->Id())) work(*pit);
  }
}

}  // namespace

void Steward::AnimatePitAreas(float frameTime) {
  // Read once, so that all crews animate against the same time.
  const double now = Linked<VidManService>().SessionClock();
  ForEachPitRecord([&](PitStopState& pit) { pit.AnimateCrew(now, frameTime); });
}

void Steward::HoldTrackWorkers() {
  ForEachPitRecord([](PitStopState& pit) { pit.HoldTrackWorkers(); });
}

// A crew at work stays at the car.
void Steward::PlacePitCrewsAgain() {
  ForEachPitRecord([](PitStopState& pit) {
    if (pit.state != PitStopState::kInPitBox) pit.PlaceCrewsAtPitSpot();
  });
}
