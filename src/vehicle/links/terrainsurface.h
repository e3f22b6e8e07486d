#pragma once
// TerrainSurface: the surface of a ground polygon as its terrain material
// gives it. A polygon without a material (an index the terrain data file did
// not have) reads as the plain surface.
#include "vehicle/links/surfacelink.h"

class TerrainSurface : public VehicleSurface {
 public:
  SurfaceValues Surface(const HatPolygon* polygon) override;
};
