// The four buffer pools: reservations of dynamic and static vertices and
// indices, locking and unlocking them together, compaction and release.
#include <algorithm>

#include "foundation/base/trace.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Buffers of exactly the screen-vertex kind first.
void SortPool(VertexBufferPool& pool) {
  // The searches take the first buffer that fits, so the order decides which one is reused; a
  // stable partition keeps it within each group. Only the owning pointers move, so raw
  // VertexBuffer pointers stay valid, but iterators into the pool no longer point at the same
  // buffer.
  std::stable_partition(pool.buffers.begin(), pool.buffers.end(), [](const std::unique_ptr<VertexBuffer>& buffer) {
    return buffer->kinds == VertexBuffer::kScreenVertices;
  });
}

template <class Buffer>
bool Locked(const Buffer& buffer) {
  // Serves index buffers too, which relies on their flags using the same bit for locked.
  return (buffer.flags & VertexBuffer::kLocked) != 0;
}

// The reservation's answer: the buffer and its first free element.
template <class Buffer>
int Reserve(Buffer* buffer, bool hasPointer, std::int32_t count, Buffer** out, std::int32_t* start, bool countUser) {
  // Refuses before anything is written, so on failure the caller's outputs and the buffer's counts
  // are unchanged.
  if (buffer == nullptr || !Locked(*buffer) || !hasPointer) return -1;
  // Only static reservations are counted. CompactPools drops buffers with no users, so a dynamic
  // reservation alone does not keep its buffer.
  if (countUser) ++buffer->users;
  *out = buffer;
  *start = buffer->used;
  // With 100 elements used, a request for 24 starts at 100 and leaves 124 used.
  buffer->used += count;
  return 0;
}

bool BadRequest(std::int32_t count, const void* out, const void* start) {
  if (count > 0 && out != nullptr && start != nullptr) return false;
  TRACE(1, "Buffer reservation of %d refused", count);
  return true;
}

}  // namespace

// Finds the pool's buffer of exactly these kinds, or makes one, and hands out a range that is
// still locked for writing. In a buffer of 1000 with 900 used, a request for 50 starts at 900,
// while one for 200 discards the contents and starts at 0. With ownBuffer the search is skipped
// and a new buffer of just the requested size joins the pool.
int vornGraphicsDevice::AllocDynamicVertices(VertexBufferPool* pool, std::int32_t capacity, std::int32_t count,
                                             std::uint32_t kinds, VertexBuffer** out, std::int32_t* start,
                                             bool ownBuffer) {
  if (BadRequest(count, out, start)) return -1;
  if (pool == nullptr) pool = &dynamicVertices;
  VertexBuffer* buffer = nullptr;
  std::int32_t size = count;
  if (!ownBuffer) {
    auto found = std::find_if(pool->buffers.begin(), pool->buffers.end(),
                              [kinds](const std::unique_ptr<VertexBuffer>& b) { return b->kinds == kinds; });
    if (found == pool->buffers.end()) {
      size = capacity;
    } else if (count > capacity) {
      // Too large for the pool's buffers: this one gives way to one of the
      // size asked for.
      std::unique_ptr<VertexBuffer> old = std::move(*found);
      // Erasing removes only the emptied slot; old keeps the buffer alive until its streams have
      // been released.
      pool->buffers.erase(found);
      ReleaseStreams(*old, 0);
    } else {
      buffer = found->get();
      if (buffer->capacity - buffer->used < count) {
        // Discarding gives up all that was written before, so earlier ranges are void and filling
        // restarts at 0.
        LockStreams(buffer, 0, count, 0, LockMode::kDiscard);
        buffer->used = 0;
      } else {
        // No-overwrite is a promise to leave the ranges handed out earlier alone, since the device
        // may still be reading them.
        LockStreams(buffer, buffer->used, count, 0, LockMode::kNoOverwrite);
      }
    }
  }
  if (buffer == nullptr) {
    // Covers a first request larger than the pool's usual capacity, where size was set to capacity
    // above.
    size = std::max(size, count);
    const std::uint32_t usage = (ownBuffer ? 0x4000Eu : 0x40006u) | ((flags & kSoftwareVertexPrograms) != 0 ? 0x40u : 0u);
    if (CreateVertexBuffer(&buffer, size, kinds, usage) != 0) {
      SetError(kEngineError, "Error creating new dynamic vertex buffer");
      return -1;
    }
    // From here the pool owns the buffer; the raw pointer is only borrowed.
    pool->buffers.emplace_back(buffer);
    SortPool(*pool);
    LockStreams(buffer, 0, count, 0, LockMode::kDiscard);
    buffer->used = 0;
  }
  const VertexStream* stream = buffer->Stream(0);
  // The lock calls above are not checked one by one. A lock that failed shows up here, or as a
  // missing locked flag, and Reserve then answers -1.
  const bool hasPointer = stream != nullptr && buffer->lockedPointers[VertexBuffer::SlotOf(stream->kind)] != nullptr;
  return Reserve(buffer, hasPointer, count, out, start, false);
}

int vornGraphicsDevice::AllocDynamicIndices(IndexBufferPool* pool, std::int32_t capacity, std::int32_t count,
                                            IndexBuffer** out, std::int32_t* start) {
  if (BadRequest(count, out, start)) return -1;
  if (pool == nullptr) pool = &dynamicIndices;
  // Indices have no kinds to match, so only the front buffer of the pool is used.
  IndexBuffer* buffer = pool->buffers.empty() ? nullptr : pool->buffers.front().get();
  std::int32_t size = capacity;
  if (count > capacity) {
    if (buffer != nullptr) {
      ReleaseIndexObject(*buffer);
      pool->buffers.erase(pool->buffers.begin());
      buffer = nullptr;
    }
    size = count;
  } else if (buffer != nullptr) {
    if (buffer->capacity - buffer->used < count) {
      // A buffer that is still locked would keep its old pointer, so it is unlocked first to let
      // the discard lock take effect.
      UnlockIndexBuffer(buffer);
      LockIndices(buffer, 0, count, LockMode::kDiscard);
      buffer->used = 0;
    } else {
      // A locked buffer keeps its pointer; the range sent at unlock grows.
      LockIndices(buffer, buffer->used, count, LockMode::kNoOverwrite);
    }
  }
  if (buffer == nullptr) {
    const std::uint32_t usage = 0x40006u | ((flags & kSoftwareVertexPrograms) != 0 ? 0x40u : 0u);
    if (CreateIndexBuffer(&buffer, size, usage) != 0) {
      SetError(kEngineError, "Error creating new dynamic index buffer");
      return -1;
    }
    pool->buffers.emplace_back(buffer);
    LockIndices(buffer, 0, count, LockMode::kDiscard);
    buffer->used = 0;
  }
  return Reserve(buffer, buffer->lockedPointer != nullptr, count, out, start, false);
}

int vornGraphicsDevice::AllocStaticVertices(VertexBufferPool* pool, std::int32_t size, std::int32_t count,
                                            std::uint32_t kinds, VertexBuffer** out, std::int32_t* start,
                                            std::uintptr_t owner, bool matchOwner) {
  if (BadRequest(count, out, start)) return -1;
  if (pool == nullptr) pool = &staticVertices;
  // A size of 0 asks for the default size and also skips the search below, so it leads to a new
  // buffer each time.
  std::int32_t bufferSize = size != 0 ? size : matchOwner ? dynamicVertices.defaultSize : staticVertices.defaultSize;
  bufferSize = std::max(bufferSize, count);
  VertexBuffer* buffer = nullptr;
  if (size != 0) {
    auto found = std::find_if(pool->buffers.begin(), pool->buffers.end(), [&](const std::unique_ptr<VertexBuffer>& b) {
      // A buffer is reused only with the same kinds, enough room left and its device objects not
      // released, and with the same owner where matchOwner asks for it.
      return b->kinds == kinds && (!matchOwner || b->owner == owner) && b->capacity - b->used >= count &&
             (b->flags & VertexBuffer::kReleased) == 0;
    });
    if (found != pool->buffers.end()) buffer = found->get();
  }
  if (buffer == nullptr) {
    const std::uint32_t usage = (matchOwner ? 0x40006u : 0x40002u) | ((flags & kSoftwareVertexPrograms) != 0 ? 0x40u : 0u);
    if (CreateVertexBuffer(&buffer, bufferSize, kinds, usage) != 0) {
      SetError(kEngineError, "Error creating new static vertex buffer");
      return -1;
    }
    buffer->owner = owner;
    pool->buffers.emplace_back(buffer);
    SortPool(*pool);
  }
  // Static buffers stay locked between reservations so that several can be filled in turn; one
  // that has since been unlocked is locked again here.
  if (!Locked(*buffer)) LockStreams(buffer, 0, 0, 0, LockMode::kUsage);
  return Reserve(buffer, Locked(*buffer), count, out, start, true);
}

int vornGraphicsDevice::AllocStaticIndices(IndexBufferPool* pool, std::int32_t size, std::int32_t count, IndexBuffer** out,
                                           std::int32_t* start, std::uintptr_t owner, bool matchOwner) {
  if (BadRequest(count, out, start)) return -1;
  if (pool == nullptr) pool = &staticIndices;
  std::int32_t bufferSize = size != 0 ? size : matchOwner ? dynamicIndices.defaultSize : staticIndices.defaultSize;
  bufferSize = std::max(bufferSize, count);
  IndexBuffer* buffer = nullptr;
  if (size != 0) {
    auto found = std::find_if(pool->buffers.begin(), pool->buffers.end(), [&](const std::unique_ptr<IndexBuffer>& b) {
      // Unlike the vertex search this one demands a buffer that is already locked, because only a
      // newly made index buffer is locked below.
      return Locked(*b) && b->capacity - b->used >= count && (!matchOwner || b->owner == owner);
    });
    if (found != pool->buffers.end()) buffer = found->get();
  }
  if (buffer == nullptr) {
    const std::uint32_t usage = (flags & kSoftwareVertexPrograms) != 0 ? 0x40042u : 0x40002u;
    if (CreateIndexBuffer(&buffer, bufferSize, usage) != 0) {
      SetError(kEngineError, "Error creating new index buffer for pool");
      return -1;
    }
    buffer->owner = owner;
    pool->buffers.emplace_back(buffer);
    LockIndices(buffer, 0, 0, LockMode::kUsage);
  }
  return Reserve(buffer, buffer->lockedPointer != nullptr, count, out, start, true);
}

void vornGraphicsDevice::LockPools() {
  for (VertexBufferPool* pool : {&staticVertices, &dynamicVertices})
    for (auto& buffer : pool->buffers) LockVertexBuffer(buffer.get(), 0, 0, buffer->kinds);
  for (IndexBufferPool* pool : {&staticIndices, &dynamicIndices})
    for (auto& buffer : pool->buffers) LockIndexBuffer(buffer.get(), 0, 0);
}

void vornGraphicsDevice::UnlockPools() {
  for (VertexBufferPool* pool : {&staticVertices, &dynamicVertices})
    for (auto& buffer : pool->buffers) UnlockVertexBuffer(buffer.get(), buffer->kinds);
  for (auto& buffer : staticIndices.buffers) UnlockIndexBuffer(buffer.get());
}

// Releases the device objects but keeps the pool entries with their counts, unlike CompactPools
// and DestroyBufferPools.
void vornGraphicsDevice::ReleasePoolObjects(bool vertexPools, bool indexPools) {
  if (vertexPools) {
    for (VertexBufferPool* pool : {&staticVertices, &dynamicVertices})
      for (auto& buffer : pool->buffers) ReleaseStreams(*buffer, 0);
  }
  if (indexPools) {
    for (IndexBufferPool* pool : {&staticIndices, &dynamicIndices})
      for (auto& buffer : pool->buffers) ReleaseIndexObject(*buffer);
  }
}

void vornGraphicsDevice::CompactPools(bool vertexPools, bool indexPools) {
  // Either condition is enough: a released buffer goes even if it still has users.
  auto gone = [](const auto& buffer) { return (buffer->flags & VertexBuffer::kReleased) != 0 || buffer->users == 0; };
  if (vertexPools) {
    for (VertexBufferPool* pool : {&staticVertices, &dynamicVertices}) {
      // The device objects are released first, because the erase that follows destroys the buffers
      // that refer to them.
      for (auto& buffer : pool->buffers)
        if (gone(buffer)) ReleaseStreams(*buffer, 0);
      std::erase_if(pool->buffers, gone);
    }
  }
  if (indexPools) {
    for (IndexBufferPool* pool : {&staticIndices, &dynamicIndices}) {
      for (auto& buffer : pool->buffers)
        if (gone(buffer)) ReleaseIndexObject(*buffer);
      std::erase_if(pool->buffers, gone);
    }
  }
}

int vornGraphicsDevice::DestroyBufferPools() {
  ReleasePoolObjects(true, true);
  for (VertexBufferPool* pool : {&staticVertices, &dynamicVertices}) pool->buffers.clear();
  for (IndexBufferPool* pool : {&staticIndices, &dynamicIndices}) pool->buffers.clear();
  return 0;
}
