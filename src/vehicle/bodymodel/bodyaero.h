#pragma once
// The aerodynamic coefficients of the body model, summed over a definition's
// aero parts at the setup's settings and two ride heights.
#include "vehicle/bodymodel/bodyparameters.h"

class VehicleDefinition;
class VehicleSetup;

struct AeroSums {
  float sideDrag = 0.0f;      // kx
  float verticalDrag = 0.0f;  // ky
  float drag = 0.0f;          // cd
  float downforce = 0.0f;     // kd
  float noWingDownforce = 0.0f;  // the body's and the diffuser's alone
  float dragArm = 0.0f;
  float downforceArm = 0.0f;  // moved towards the definition's AI arm
  float bodyDrag = 0.0f;
};

// One evaluation at front and rear heights hF, hR; frontAxle and rearAxle
// are the axles' positions along the car from the centre of mass.
AeroSums EvaluateAero(const VehicleDefinition& definition, VehicleSetup& setup, float hF, float hR, float frontAxle,
                      float rearAxle);

// The three evaluations of the set-up: at 0.4 of the reference heights,
// then twice at the heights the load of 60 m/s leaves. Fills the aero
// fields and the underbody reference heights of p.
void SetupAero(const VehicleDefinition& definition, VehicleSetup& setup, const std::array<float, 4>& staticOffset,
               BodyParameters& p, float frontAxle, float rearAxle);
