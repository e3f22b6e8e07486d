#include "vehicle/bodymodel/bumpstops.h"

#include <algorithm>

#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

namespace {

constexpr float kStopRateShare = 0.25f;

}  // namespace

void SetupBumpStops(const VehicleDefinition& d, VehicleSetup& setup, const std::array<float, 4>& staticOffset,
                    BodyParameters& p) {
  const auto axle = [&](int first, float reference, float& threshold, float& linear, float& progressive) {
    const auto mean = [&](auto value) { return 0.5f * (value(first) + value(first + 1)); };
    const float travel = mean([&](int w) { return static_cast<float>(d.wheels[static_cast<std::size_t>(w)].stops.BumpTravel); });
    const float packer = mean([&](int w) { return static_cast<float>(setup.Corner(w, VehicleSetup::kPacker).Value()); });
    const float deflection = mean([&](int w) { return staticOffset[static_cast<std::size_t>(w)]; });
    linear = kStopRateShare *
             mean([&](int w) { return static_cast<float>(d.wheels[static_cast<std::size_t>(w)].stops.BumpStopSpring); });
    progressive = kStopRateShare * mean([&](int w) {
                    return static_cast<float>(d.wheels[static_cast<std::size_t>(w)].stops.BumpStopRisingSpring);
                  });
    threshold = travel > 0.0f ? reference - deflection - std::max(travel - packer, 0.0f) : -1.0f;
  };
  axle(0, p.frontUnderbodyHeight, p.frontBumpThreshold, p.frontBumpLinear, p.frontBumpProgressive);
  axle(2, p.rearUnderbodyHeight, p.rearBumpThreshold, p.rearBumpLinear, p.rearBumpProgressive);
}
