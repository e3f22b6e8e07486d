#pragma once
// The trackside spots of the television camera: the scene's views named
// "TVCAM…" (made inactive by the track generator, never drawn themselves).
#include <vector>

#include "foundation/math/vector3.h"

struct Scene;

// The eyes of the scene's TVCAM views in list order. A view whose block gave
// no position (its eye at the origin: the scene reader leaves out a missing
// or non-finite one) or whose eye is not finite is skipped with a trace line.
std::vector<Vector3> FindTvSpots(const Scene& scene);
