#pragma once
// The device's vertex buffer records: a VertexBuffer is one or more
// VertexStreams, each one device buffer. A lock hands out CPU memory (the
// stream's copy of its contents); the device sends the locked range to its
// buffer at unlock. Mesh sections, the pools and the draw paths share them.
#include <cstdint>
#include <vector>

#include "foundation/engine/devicebytes.h"

struct VertexStream {
  std::uint32_t flags = 0;  // the owning buffer's usage word at creation
  std::uint32_t kind = 0;   // 0: no stream
  std::int32_t vertexCount = 0;
  std::int32_t lockCount = 0;
  std::int32_t stride = 0;  // bytes a vertex
  std::int32_t streamNumber = 0;
  // The vertex layout: an FVF code, or a declaration handle (0 when a code
  // is used).
  std::uint32_t fvfCode = 0;
  std::uintptr_t declaration = 0;
  std::uint32_t deviceBuffer = 0;  // 0 = none
  // The contents as the CPU sees them, and the range of the open lock.
  DeviceBytes memory;
  std::size_t lockedOffset = 0;
  std::size_t lockedBytes = 0;
  bool lockDiscards = false;
};

struct VertexBuffer {
  // Usage and flag bits.
  static constexpr std::uint32_t kReadOnly = 0x1;
  static constexpr std::uint32_t kWriteOnly = 0x2;
  static constexpr std::uint32_t kDynamic = 0x4;
  static constexpr std::uint32_t kDiscardEveryLock = 0x8;
  static constexpr std::uint32_t kSoftwareProcessing = 0x40;
  static constexpr std::uint32_t kLocked = 0x80;
  static constexpr std::uint32_t kReleased = 0x20000;
  static constexpr std::uint32_t kPooled = 0x40000;
  // Stream kinds: components, then the interleaved vertices.
  static constexpr std::uint32_t kGeometry = 0x1;
  static constexpr std::uint32_t kBone = 0x2;
  static constexpr std::uint32_t kBump = 0x4;
  static constexpr std::uint32_t kTexture0 = 0x10;
  static constexpr std::uint32_t kTexture1 = 0x20;
  static constexpr std::uint32_t kWorldVertices = 0x1000;
  static constexpr std::uint32_t kScreenVertices = 0x2000;
  static constexpr std::uint32_t kParticleVertices = 0x4000;
  static constexpr std::uint32_t kWorldBumpVertices = 0x8000;
  static constexpr std::uint32_t kStandardVertices = 0x10000;
  static constexpr std::uint32_t kInterleavedBits = 0xFF000;
  // Slot 0 serves every interleaved kind; 1 to 5 the components in the
  // order above.
  static constexpr int kStreamCount = 6;

  std::uint32_t flags = 0;
  std::int32_t capacity = 0;  // vertices
  std::int32_t used = 0;
  std::int32_t users = 0;
  std::int32_t lockCount = 0;
  std::uint32_t kinds = 0;
  std::uintptr_t owner = 0;
  VertexStream streams[kStreamCount];
  void* lockedPointers[kStreamCount] = {};
  std::int32_t lastUseFrame = -1;

  // The slot of a stream kind: 0 for the interleaved kinds, 1-5 for the
  // components, -1 for anything else.
  static int SlotOf(std::uint32_t kind) {
    switch (kind) {
      case kWorldVertices:
      case kScreenVertices:
      case kParticleVertices:
      case kWorldBumpVertices:
      case kStandardVertices: return 0;
      case kGeometry: return 1;
      case kBone: return 2;
      case kBump: return 3;
      case kTexture0: return 4;
      case kTexture1: return 5;
      default: return -1;
    }
  }
  // The stream of a kind (0: the record's own kinds, their first stream);
  // null when it has none.
  VertexStream* Stream(std::uint32_t kind);
  void Clear() { *this = VertexBuffer{}; }
};
