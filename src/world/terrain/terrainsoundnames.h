#pragma once
// The four surface sound names a terrain data file may give. They belong to
// the whole track, not to one material: the last value read wins. The
// vehicle sound loader reads them.
#include "foundation/text/string.h"

struct TerrainSoundNames {
  String insideRoad;
  String outsideRoad;
  String insideCollision;
  String outsideCollision;

  void Clear();
};
