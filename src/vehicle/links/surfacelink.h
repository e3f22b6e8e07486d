#pragma once
// What the body model asks of the track world about the surface of a ground
// polygon (the one the height query found). The track world registers its
// implementation; the plain form is a smooth surface of full grip that
// allows sparks.
#include <cstdint>

class HatPolygon;

struct SurfaceValues {
  float grip = 1.0f;
  float bumpFrequency = 0.0f;  // rad per metre
  float bumpAmplitude = 0.0f;  // metres
  bool sparks = true;
};

class VehicleSurface {
 public:
  virtual ~VehicleSurface() = default;
  virtual SurfaceValues Surface(const HatPolygon* /*polygon*/) { return {}; }
};
