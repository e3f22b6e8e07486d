/*
 * Tells whether a car on the track could reach the pit-out light within the warning time, from lap
 * distances and current speeds.
 */
#include "racecontrol/standings/pitexittraffic.h"

#include "foundation/base/link.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/rules/vehiclerules.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr float kWarningSeconds = 5.0f;

}  // namespace

bool PitExitTrafficNear(std::span<VehicleRules* const> field, float pitOutDistance) {
  const float lapLength = Linked<TrackPath>().LapLength();
  for (const VehicleRules* car : field) {
    if (car->slot == nullptr || FieldVehicles::InPitLane(*car->slot)) continue;
    const float start = pitOutDistance - FieldVehicles::HorizontalSpeed(*car->slot) * kWarningSeconds;
    const float d = car->lapDistance;
    if (d >= start && d <= pitOutDistance) return true;
    // With the light at 200, a speed of 80 and a lap of 5000, start is -200, so cars from 4800
    // onward count too.
    if (start < 0.0f && lapLength > 0.0f && d >= start + lapLength) return true;
  }
  return false;
}
