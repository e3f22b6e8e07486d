#pragma once
// What the graphics device knows of a mesh section: its device buffers and
// their positions, counts, vertex layout, primitive, material, shader and
// draw pass. The scene engine's section record is built on it, so the device
// walks sections without knowing meshes.
#include <cstdint>

#include "foundation/engine/indexbuffer.h"
#include "foundation/engine/vertexbuffer.h"

struct Material;
struct Shader;

struct DeviceSection {
  // Vertex layout bits of the section flags.
  static constexpr std::uint32_t kVertices88 = 0x8;
  static constexpr std::uint32_t kVertices128 = 0x80;

  std::uint32_t flags = 0;
  std::int32_t vertexCount = 0;
  std::int32_t indexCount = 0;
  VertexBuffer* vertexBuffer = nullptr;
  IndexBuffer* indexBuffer = nullptr;
  std::int32_t bufferPositions[2] = {};
  Material* material = nullptr;
  std::int32_t passIndex = 0;
  std::int32_t primitiveType = 0;
  std::int32_t primitiveCount = 0;
  Shader* shader = nullptr;

  // Bytes per vertex by the layout flags: 88, 128 or 64.
  std::int32_t VertexSize() const {
    return (flags & kVertices88) != 0 ? 88 : (flags & kVertices128) != 0 ? 128 : 64;
  }
};
