/*
 * Passes the ground queries to the height tree and reduces the polygon pointer it returns to found
 * or not found.
 */
#include "world/heighttree/heighttreecarstateworld.h"

#include "world/heighttree/heighttree.h"

bool HeightTreeCarStateWorld::FindPolygon(HeightQuery& query) { return tree_.FindPolygon(query) != nullptr; }

void HeightTreeCarStateWorld::PrefetchGround(const HatPolygon* hint) { tree_.Prefetch(hint); }

bool HeightTreeCarStateWorld::GetHeight(HeightQuery& query, Vector3& normal) {
  return tree_.GetHeight(query, normal) != nullptr;
}
