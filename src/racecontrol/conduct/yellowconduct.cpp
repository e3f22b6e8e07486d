// How the local player's car keeps its place under caution and on the
// formation lap. Filled in by the caution conduct rules.
#include "racecontrol/rules/vehiclerules.h"

void VehicleRules::CheckYellowConduct(float /*step*/, std::int32_t /*mode*/) {}
