#pragma once
// A shadow as the device draws it onto the surfaces that receive it: the
// shader and texture it is drawn with, where it is cast from, the sections
// it lies on and the extra triangles the scene engine cut out of other
// sections for it. The scene engine fills and owns it.
#include <cstdint>
#include <vector>

#include "foundation/engine/projectionobject.h"
#include "foundation/math/vector3.h"

struct DeviceSection;
struct Shader;
struct Surface;

// Triangles drawn from another section's vertices: their 16-bit indices
// (the first indexCount are drawn) index that section's vertices.
struct ShadowTriangleBatch {
  std::uint32_t word = 0;
  std::int32_t indexCount = 0;
  std::vector<std::uint16_t> indices;
  DeviceSection* section = nullptr;
};

struct ShadowObject {
  Shader* shader = nullptr;
  // The frame of the object's own texture.
  Surface* texture = nullptr;
  float distance = 0.0f;
  Vector3 position;
  ProjectionObject projection;
  std::vector<DeviceSection*> receivers;
  std::vector<ShadowTriangleBatch> extraBatches;
};
