/*
 * Copies a ground polygon's terrain material into the SurfaceValues the car models read. A null
 * polygon, or one without a material, yields the struct's defaults, so callers need no check of
 * their own.
 */
#include "vehicle/links/terrainsurface.h"

#include "world/heighttree/hatpolygon.h"
#include "world/terrain/terrainmaterial.h"

SurfaceValues TerrainSurface::Surface(const HatPolygon* polygon) {
  if (polygon == nullptr || polygon->material == nullptr) return {};
  const TerrainMaterial& m = *polygon->material;
  SurfaceValues values;
  values.grip = m.dryGrip;
  values.wetLoss = m.wetLoss;
  values.resistance = m.resistance;
  values.wear = m.wear;
  values.bumpFrequency = m.bumpWaveNumber;
  values.bumpAmplitude = m.bumpAmplitude;
  values.sparks = m.sparks;
  return values;
}
