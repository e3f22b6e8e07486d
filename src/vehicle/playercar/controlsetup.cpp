// The controls' values from the definition and setup: the automatic
// gearbox's shift points, the aids' strengths, handbrake, engine-braking
// map and clutch engagement.
#include <algorithm>
#include <cmath>

#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

// A non-finite value becomes 0 before clamping, since std::clamp would let a NaN through.
double Unit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

}  // namespace

// Reads the engine's rev limit and idle speed, the gear ratios and lockRatio, so those must be set
// before this runs. It also resets the control memory.
void HDVehicle::SetupControls(VehicleSetup& s, const VehicleDefinition& d) {
  AidParameters& p = aidParameters;
  p = AidParameters{};
  const GarageValue& limit = s.General(VehicleSetup::kRevLimit);
  p.upshiftPoint = d.UpshiftAlgorithm[1] > 0.0 ? d.UpshiftAlgorithm[1] + limit.Setting * limit.Step
                                               : engine.revLimit * d.UpshiftAlgorithm[0];
  // The cap keeps g inside downshiftPoints; gears without a computed point keep idleHigh.
  const std::int32_t top = std::min(drive.forwardGears, AidParameters::kMaxGears - 1);
  p.downshiftPoints.fill(engine.idleHigh);
  const double first = drive.ratios[1];
  const double span = drive.ratios[static_cast<std::size_t>(std::max(top, 1))] - first;
  // Each gear's point depends on where the ratio of the gear below lies between first and top.
  // With ratios 3, 2, 1.5 and 1, gear 3 has share (2 - 3) / (1 - 3) = 0.5; at an upshift point of
  // 800 and r = 0.9 its point is 1.5 / 2 * 800 * 0.9 = 540.
  for (std::int32_t g = 2; g <= top; ++g) {
    const double below = drive.ratios[static_cast<std::size_t>(g - 1)];
    const double share = span != 0.0 ? (below - first) / span : 0.0;
    double r = d.DownshiftAlgorithm[1] + (d.DownshiftAlgorithm[0] - d.DownshiftAlgorithm[1]) * share;
    r = (r + d.DownshiftAlgorithm[2]) * 0.5;
    const double ratio = below != 0.0 ? drive.ratios[static_cast<std::size_t>(g)] / below : 0.0;
    const double point = ratio * p.upshiftPoint * r;
    p.downshiftPoints[static_cast<std::size_t>(g)] = std::isfinite(point) ? std::max(engine.idleHigh, point) : engine.idleHigh;
  }
  p.upshiftGrip = d.AutoUpshiftGripThresh;
  p.downshiftGrip = d.AutoDownshiftGripThresh;
  p.allowManualOverride = d.AllowManualOverride;
  p.tractionGrip = d.TractionControlGrip;
  const double tc1 = Unit(d.TractionControlLevel[0]);
  const double tc3 = Unit(d.TractionControlLevel[1]);
  // The definition gives two strengths; the middle level is their mean.
  p.tractionStrength = {tc1, (tc1 + tc3) * 0.5, tc3};
  p.antilockFourWheel = d.ABS4Wheel;
  p.antilockGrip = d.ABSGrip;
  p.antilockStrength = {Unit(d.ABSLevel[0]), Unit(d.ABSLevel[1])};
  p.handbrakePressure = s.General(VehicleSetup::kHandbrakePress).Value();
  p.engineBrakingMap = s.General(VehicleSetup::kEngineBrakingMap).Value();
  p.clutchEngageRate = d.ClutchEngageRate;
  p.lowSpeedLockRatio = 0.0;
  effectiveLockRatio = lockRatio;
  controlMemory = ControlMemory{};
}
