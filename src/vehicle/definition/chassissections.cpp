// The chassis sections of a definition: [SUSPENSION], [CONTROLS],
// [DRIVELINE] and the four wheel sections. Their keys (suspension geometry,
// control aids, clutch, gears, differential and wheels) are not read yet;
// the sections are recognised so that their lines stay out of the others.
#include "vehicle/definition/vehicledefinition.h"

void VehicleDefinition::ReadChassisKeys(int /*section*/, ConfigLine& /*line*/, LoadContext& /*context*/) {}
