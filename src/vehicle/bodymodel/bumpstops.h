#pragma once
// The bump stops of the body model's two axles, from the wheels' stop
// blocks in the definition and the packer settings.
#include <array>

#include "vehicle/bodymodel/bodyparameters.h"

class VehicleDefinition;
class VehicleSetup;

// A stop touches once an axle's mean compression beyond its static
// deflection reaches the mean bump travel less the mean packer; the
// threshold is the underbody height at that point, so the underbody
// reference heights must be set first. The stop's linear and rising rates
// are a quarter of the axle's mean stop springs. An axle without travel in
// its definition gets no stop.
void SetupBumpStops(const VehicleDefinition& definition, VehicleSetup& setup, const std::array<float, 4>& staticOffset,
                    BodyParameters& p);
