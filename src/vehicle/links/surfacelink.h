#pragma once
// What the car models ask of the track world about the surface of a ground
// polygon (the one a height query found): grip dry and wet, rolling
// resistance, bumps and sparks. The track world registers its
// implementation (TerrainSurface); the plain form is a smooth surface of full
// grip, dry or wet, without rolling resistance and of plain tyre wear, that allows sparks.
#include <cstdint>

class HatPolygon;

struct SurfaceValues {
  float grip = 1.0f;     // dry grip
  float wetLoss = 0.0f;  // wet grip = grip - wetLoss
  float resistance = 0.0f;
  float wear = 1.0f;  // how fast the surface wears a tyre
  float bumpFrequency = 0.0f;  // rad per metre
  float bumpAmplitude = 0.0f;  // metres
  bool sparks = true;
};

class VehicleSurface {
 public:
  virtual ~VehicleSurface() = default;
  virtual SurfaceValues Surface(const HatPolygon* /*polygon*/) { return {}; }
};
