#pragma once
// What the graphics device knows of a mesh section: its device buffers and
// their positions, counts, vertex layout, primitive, material, shader and
// draw pass. The scene engine's section record is built on it, so the device
// walks sections without knowing meshes.
#include <cstdint>

struct Material;
struct Shader;

// One vertex stream of a vertex buffer: where it binds, its stride and the
// device buffer object (0 = none).
struct VertexStream {
  std::int32_t streamNumber = 0;
  std::int32_t stride = 0;
  std::uint32_t deviceBuffer = 0;
  std::uint32_t kind = 0;
  // The vertex layout this stream is drawn with: an FVF code or a
  // declaration handle, whichever the draw path uses.
  std::uint32_t fvfCode = 0;
  std::uintptr_t declaration = 0;
};

struct VertexBuffer {
  static constexpr int kStreamCount = 5;
  // Record flags: software processing, pooled.
  static constexpr std::uint32_t kSoftwareProcessing = 0x40;
  static constexpr std::uint32_t kPooled = 0x40000;
  // Stream kinds: one interleaved stream of these kinds, or component streams.
  static constexpr std::uint32_t kInterleavedBits = 0xFF000;
  static constexpr std::uint32_t kWorldVertices = 0x1000;
  static constexpr std::uint32_t kScreenVertices = 0x2000;

  std::uint32_t flags = 0;
  std::uint32_t kinds = 0;  // OR of the streams' kinds
  std::int32_t count = 0;
  VertexStream streams[kStreamCount];
  std::int32_t lastUseFrame = -1;
};

struct IndexBuffer {
  std::uint32_t flags = 0;  // as a vertex buffer's
  std::int32_t count = 0;
  std::uint32_t deviceBuffer = 0;
  std::int32_t lastUseFrame = -1;
};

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
