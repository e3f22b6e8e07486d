#pragma once
// A pool of device buffers that callers carve ranges out of, with the size
// a new buffer gets by default. The pool owns what it holds and keeps the
// screen-vertex-only buffers at the front of its list.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/engine/indexbuffer.h"
#include "foundation/engine/vertexbuffer.h"

struct VertexBufferPool {
  std::int32_t defaultSize = 0;
  std::vector<std::unique_ptr<VertexBuffer>> buffers;
};

struct IndexBufferPool {
  std::int32_t defaultSize = 0;
  std::vector<std::unique_ptr<IndexBuffer>> buffers;
};
