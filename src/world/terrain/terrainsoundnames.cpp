/*
 * Empties the four track-wide sound names before a track's data is read.
 */
#include "world/terrain/terrainsoundnames.h"

void TerrainSoundNames::Clear() {
  insideRoad.Set("");
  outsideRoad.Set("");
  insideCollision.Set("");
  outsideCollision.Set("");
}
