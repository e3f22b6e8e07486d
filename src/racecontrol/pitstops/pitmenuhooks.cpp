// Menu operations the pit states call; their work belongs to the pit menu.
#include "racecontrol/pitstops/pitstopstate.h"

void PitStopState::SetStopGo(bool /*pending*/) {}

void PitStopState::RaiseRepairLevel(std::int32_t /*level*/) {}
