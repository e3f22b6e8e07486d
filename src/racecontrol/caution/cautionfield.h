#pragma once
// The session's cars as the caution reads them: rules records by slot id,
// the cars in use and the one a position of the line order or the place
// table names.
#include <cstdint>

class Slot;
class Steward;
class VehicleRules;

namespace cautionfield {
// The rules record of an active car in use; null for anything else.
VehicleRules* ActiveRecord(std::int32_t slotId);
// The caution's reference car: the first car in use of the line order (yellow
// state above 1; the place table when the lines hold none) or the place
// table, skipping remote cars whose latest state is 3 s old or more; null
// when none.
VehicleRules* ReferenceCar(const Steward& steward, float now);
// A car's total distance: laps completed x lap length + lap distance.
double TotalDistance(const VehicleRules& car, float lapLength);
float Now();
bool Authority();
// The network event that goes with a caution lap counted.
inline constexpr std::int32_t kCautionLapEvent = 30;
// Queues the caution-lap-counted message; online, the network session hears
// of it too.
void CountCautionLap();
}  // namespace cautionfield
