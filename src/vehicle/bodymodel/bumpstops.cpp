/*
 * Turns the wheels' stop travel, springs and packers into one bump stop for each axle. Values are
 * gathered for all four wheels, averaged by pair (0 and 1 front, 2 and 3 rear) and written
 * straight into the parameters through references.
 */
#include "vehicle/bodymodel/bumpstops.h"

#include <algorithm>

#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

namespace {

constexpr float kStopRateShare = 0.25f;

// One value of each wheel, as floats.
template <typename Read>
std::array<float, 4> PerWheel(Read read) {
  std::array<float, 4> values{};
  for (std::size_t w = 0; w < values.size(); ++w) values[w] = static_cast<float>(read(w));
  return values;
}

float AxleMean(const std::array<float, 4>& values, std::size_t first) {
  return 0.5f * (values[first] + values[first + 1]);
}

}  // namespace

void SetupBumpStops(const VehicleDefinition& d, VehicleSetup& setup, const std::array<float, 4>& staticOffset,
                    BodyParameters& p) {
  const auto travel = PerWheel([&d](std::size_t w) { return d.wheels[w].stops.BumpTravel; });
  const auto spring = PerWheel([&d](std::size_t w) { return d.wheels[w].stops.BumpStopSpring; });
  const auto rising = PerWheel([&d](std::size_t w) { return d.wheels[w].stops.BumpStopRisingSpring; });
  const auto packer =
      PerWheel([&setup](std::size_t w) { return setup.Corner(static_cast<int>(w), VehicleSetup::kPacker).Value(); });
  const auto axle = [&](std::size_t first, float reference, float& threshold, float& linear, float& progressive) {
    const float room = AxleMean(travel, first);
    // With reference 0.10, static deflection 0.02, travel 0.06 and packer 0.01 the threshold is
    // 0.10 - 0.02 - 0.05 = 0.03. A packer thicker than the travel counts as no room left, so the
    // stop touches at the static height.
    threshold = room > 0.0f
                    ? reference - AxleMean(staticOffset, first) - std::max(room - AxleMean(packer, first), 0.0f)
                    : -1.0f;
    linear = kStopRateShare * AxleMean(spring, first);
    progressive = kStopRateShare * AxleMean(rising, first);
  };
  axle(0, p.frontUnderbodyHeight, p.frontBumpThreshold, p.frontBumpLinear, p.frontBumpProgressive);
  axle(2, p.rearUnderbodyHeight, p.rearBumpThreshold, p.rearBumpLinear, p.rearBumpProgressive);
}
