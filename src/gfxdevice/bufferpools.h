#pragma once
// The device's buffer pools: a default size and the buffers callers reserve
// ranges of. The pool owns its buffers; buffers whose stream kinds are
// exactly the screen-vertex kind come first.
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
