/*
 * Sets the defaults that need code and evaluates the aerodynamic coefficients from the loaded
 * fields. The wing and body methods return lift separately from a force triple whose first two
 * entries are magnitudes taken from the rake vectors and whose third is drag. Wings and diffuser
 * give zeros when not present, and the diffuser's formula is a free function so that it can be
 * evaluated with other terms.
 */
#include "vehicle/definition/vehicledefinition.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

VehicleDefinition::VehicleDefinition() {
  undertray.fill(Triple{0.0, 0.1, 0.0});
  // The third entry is the rake limit; DBL_MAX leaves the rake practically unlimited until a
  // smaller one is set.
  DiffuserLimits = {0.0, DBL_MAX, DBL_MAX};
  aidPenalties[kSteering][3] = 0.02;
}

void VehicleDefinition::FrontWingAero(double s, double h, float& lift, FloatTriple& force) const {
  if (!FrontWingPresent) {
    lift = 0.0f;
    force = {};
    return;
  }
  // The height term is linear and measured from h plus the wing centre's vertical offset; the rear
  // wing has no such term.
  lift = static_cast<float>((h + FWCenter[1]) * FWLiftHeight + AeroQuadratic(FWLiftParams, s));
  force = {static_cast<float>(std::fabs(frontWingRake.Right[0])), static_cast<float>(std::fabs(frontWingRake.Down[1])),
           static_cast<float>(AeroQuadratic(FWDragParams, s))};
}

void VehicleDefinition::RearWingAero(double s, float& lift, FloatTriple& force) const {
  if (!RearWingPresent) {
    lift = 0.0f;
    force = {};
    return;
  }
  lift = static_cast<float>(AeroQuadratic(RWLiftParams, s));
  force = {static_cast<float>(std::fabs(rearWingRake.Right[0])), static_cast<float>(std::fabs(rearWingRake.Down[1])),
           static_cast<float>(AeroQuadratic(RWDragParams, s))};
}

void VehicleDefinition::BodyAero(double a, double b, double h1, double h2, float& lift, FloatTriple& force) const {
  lift = static_cast<float>(BrakeDuctLift * a + RadiatorLift * b + bodyRake.Fore[1]);
  // The two heights act through their average and their absolute difference: 0.04 and 0.06 give
  // 0.05 and 0.02, whichever end is higher.
  const double drag = BodyDragBase + BodyDragHeightAvg * (h1 + h2) / 2.0 + BodyDragHeightDiff * std::fabs(h1 - h2) +
                      BrakeDuctDrag * a + RadiatorDrag * b;
  force = {static_cast<float>(std::fabs(bodyRake.Right[0])), static_cast<float>(std::fabs(bodyRake.Down[1])),
           static_cast<float>(drag)};
}

double DiffuserCoefficient(const VehicleDefinition::DiffuserTerms& terms, double baseHeight, double frontHeight, double rearHeight) {
  const double limit = terms.rakeLimit;
  // The offset is subtracted before the limit applies: heights 0.02 and 0.07 with offset 0.01 give
  // 0.04, which a limit of 0.03 cuts to 0.03.
  const double rake = std::min(std::max(rearHeight - frontHeight - terms.rake[0], -limit), limit);
  return terms.base[0] + terms.base[1] * baseHeight + terms.base[2] * baseHeight * baseHeight +
         terms.frontHeight * frontHeight + terms.rake[1] * rake + terms.rake[2] * rake * rake;
}

float VehicleDefinition::DiffuserAero(double frontHeight, double rearHeight) const {
  if (!DiffuserPresent) return 0.0f;
  const DiffuserTerms terms{DiffuserBase, DiffuserRake, DiffuserLimits[2], DiffuserFrontHeight};
  // The rear height serves twice, as the base height of the quadratic and in the rake.
  return static_cast<float>(DiffuserCoefficient(terms, rearHeight, frontHeight, rearHeight));
}
