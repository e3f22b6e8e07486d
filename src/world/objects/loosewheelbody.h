#pragma once
// LooseWheelBody: a loose wheel. Its contact points lie on the two rims and
// follow its orientation, so that it rolls on its tread.
#include "world/objects/loosebody.h"

class LooseWheelBody : public LooseBody {
 public:
  LooseWheelBody() : LooseBody(kWheelCallbacks) {}

  // Rim size from the instance's box; nine points, placed by UpdateRimPoints.
  static void BuildContactPoints(LooseBody& body);
  // Points 1-8 on the rims from the present orientation, the lowest first.
  static void UpdateRimPoints(LooseBody& body);

  double halfWidth = 0.0;
  double rimRadius = 0.0;
};
