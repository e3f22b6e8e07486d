#pragma once
// The device's 16-bit index buffer record; locks work as a vertex stream's.
#include <cstdint>
#include <vector>

#include "foundation/engine/devicebytes.h"

struct IndexBuffer {
  std::uint32_t flags = 0;  // the bits of VertexBuffer's usage word
  std::int32_t capacity = 0;  // indices
  std::int32_t used = 0;
  std::int32_t users = 0;
  std::int32_t lockCount = 0;
  std::uintptr_t owner = 0;
  std::uint32_t deviceBuffer = 0;
  void* lockedPointer = nullptr;
  DeviceBytes memory;
  std::size_t lockedOffset = 0;
  std::size_t lockedBytes = 0;
  bool lockDiscards = false;
  std::int32_t lastUseFrame = -1;

  void Clear() { *this = IndexBuffer{}; }
};
