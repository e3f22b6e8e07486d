/*
 * Sizes a polygon's byte array for one vertex layout and writes screen vertices into it; a new
 * polygon has no type, so the screen type must be set before a write is accepted.
 */
#include "foundation/engine/polygon.h"

#include "foundation/text/lasterror.h"

int SetPolygonVertexType(Polygon& polygon, std::int32_t type, std::int32_t capacity) {
  if (type != Polygon::kScreenVertexType && type != Polygon::kWorldVertexType) return 0;
  polygon.vertexType = type;
  polygon.capacity = capacity > 0 ? capacity : 0;
  polygon.vertices.assign(static_cast<std::size_t>(polygon.capacity) * static_cast<std::size_t>(polygon.Stride()), 0);
  return 0;
}

int SetScreenVertexFull(Polygon& polygon, std::int32_t index, const ScreenVertex& vertex) {
  if (polygon.vertexType != Polygon::kScreenVertexType) {
    SetError(-1, "Wrong vertex type -  should be screen vertex");
    return -1;
  }
  if (index < 0) {
    SetError(-1, "Polygon vertex index out of range");
    return -1;
  }
  // Growth is exact: with capacity 4, a first write at index 6 makes both counts 7 and the array 7
  // x 32 = 224 bytes.
  if (index >= polygon.usedCount) {
    polygon.usedCount = index + 1;
    if (polygon.usedCount > polygon.capacity) {
      polygon.capacity = polygon.usedCount;
      polygon.vertices.resize(static_cast<std::size_t>(polygon.capacity) * sizeof(ScreenVertex), 0);
    }
  }
  ScreenVertex& stored = polygon.ScreenVertices()[index];
  stored = vertex;
  // Overwrites whatever rhw the caller passed, so the stored value is 1.
  stored.rhw = 1.0f;
  polygon.flags |= Polygon::kChanged;
  return 0;
}
