#pragma once
// What the graphics device knows of a mesh section: its device buffers and
// their positions, counts, vertex layout, primitive, material, shader and
// draw pass. The scene engine's section record is built on it, so the device
// walks sections without knowing meshes.
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/engine/indexbuffer.h"
#include "foundation/math/enginematrix.h"
#include "foundation/engine/vertexbuffer.h"

struct Material;
struct Shader;

struct DeviceSection {
  // Vertex layout bits of the section flags.
  static constexpr std::uint32_t kVertices88 = 0x8;
  static constexpr std::uint32_t kVertices128 = 0x80;

  // Section flags the device reads: its own world matrix, a mirrored copy
  // drawn in the reflection pass, drawn from both sides.
  static constexpr std::uint32_t kOwnWorldMatrix = 0x8000;
  static constexpr std::uint32_t kMirroredCopy = 0x400000;
  static constexpr std::uint32_t kTwoSided = 0x800000;
  // Geometry changed since the last copy.
  static constexpr std::uint32_t kVerticesChanged = 0x4000000;
  static constexpr std::uint32_t kIndicesChanged = 0x8000000;
  // Texture animation stopped: the first frame shows.
  static constexpr std::uint32_t kAnimationStopped = 0x100000;

  std::uint32_t flags = 0;
  // The system copies: component streams as read (position 32, second 8,
  // third 24, fourth 32, fifth 32 bytes a vertex; empty after binding),
  // interleaved vertices (128-byte as read, 64 or 88 bytes once streams are
  // converted) and 16-bit indices.
  std::array<std::vector<std::uint8_t>, 5> streams;
  std::vector<std::uint8_t> vertices;
  std::vector<std::uint16_t> indices;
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
  // Orders the sections of one material in a bucket: higher values draw first.
  float sortValue = 0.0f;
  // The instance the section is drawn for (compared, never read) and its
  // world and reflected matrices; null for a section drawn in world space.
  const void* owner = nullptr;
  const EngineMatrix* worldMatrix = nullptr;
  const EngineMatrix* reflectedMatrix = nullptr;
  // The texture animation's position in the frame tables of the material's
  // animated stages (negative while a ping-pong runs back).
  std::int32_t frameCounter = 0;

  // Bytes per vertex by the layout flags: 88, 128 or 64.
  std::int32_t VertexSize() const {
    return (flags & kVertices88) != 0 ? 88 : (flags & kVertices128) != 0 ? 128 : 64;
  }
};
