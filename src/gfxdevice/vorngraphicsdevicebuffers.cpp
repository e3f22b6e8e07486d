// Vertex and index buffer records: creation with their streams, locks into
// CPU memory sent to the device buffer at unlock, and release.
#include <algorithm>

#include "foundation/base/trace.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// The stream kinds in the order they are made and locked, with what each
// carries.
struct StreamKind {
  std::uint32_t kind;
  // Bytes per vertex; multiplied by the vertex count it sizes both the device buffer and the CPU
  // memory, and it turns a lock's vertex range into a byte range.
  std::int32_t stride;
  std::int32_t streamNumber;
  std::uint32_t fvfCode;
  // Name looked up through GetDeclarationHandle when the stream is made; null skips the lookup and
  // leaves the stream's handle 0.
  const char* declaration;
  const char* failure;
};
// Row order matters to callers: a lock over several kinds returns the pointer of a later row, so
// locking kGeometry and kBone together yields the bone pointer.
constexpr StreamKind kStreamKinds[] = {
    {VertexBuffer::kGeometry, 32, 0, 0, nullptr, "Error creating geometry stream"},
    {VertexBuffer::kBone, 8, 1, 0, nullptr, "Error creating bone stream"},
    {VertexBuffer::kBump, 24, 2, 0, nullptr, "Error creating bump stream"},
    {VertexBuffer::kTexture0, 32, 3, 0, nullptr, "Error creating texture 0 stream"},
    {VertexBuffer::kTexture1, 32, 4, 0, nullptr, "Error creating texture 1 stream"},
    {VertexBuffer::kWorldVertices, 64, 0, 0x4D2, nullptr, "Error creating world vertex stream"},
    {VertexBuffer::kWorldBumpVertices, 88, 0, 0, "PSHADEBUMPDECL", "Error creating world bump vertex stream"},
    {VertexBuffer::kScreenVertices, 32, 0, 0x10144, nullptr, "Error creating screen vertex stream"},
    // The particle vertex is the world vertex: drawn without a program it
    // takes the same fixed layout.
    {VertexBuffer::kParticleVertices, 64, 0, 0x4D2, "PARTICLEDECL", "Error creating particle vertex stream"},
    {VertexBuffer::kStandardVertices, 128, 0, 0, "STANDARDDECL", "Error creating standard vertex stream"},
};

// No buffer record may hold more than this: sizes come from content.
constexpr std::uint64_t kMaxBufferBytes = 1ull << 30;

// Only these bits of a caller's usage reach a record's flags; anything else passed in is dropped.
constexpr std::uint32_t kUsageBits = 0xF | VertexBuffer::kPooled;

// A lock's byte range of a buffer of `capacity` elements: count 0 means to
// the end. False when the range does not lie inside the buffer.
bool LockRange(std::int32_t start, std::int32_t count, std::int32_t capacity, std::size_t elementBytes,
               std::size_t& offset, std::size_t& bytes) {
  // The sums are done in 64 bits so that start plus count cannot overflow before it is compared
  // with the capacity.
  const std::int64_t first = start;
  // With capacity 100, start 40 and count 0, n is 60; at 32 bytes per element that gives offset
  // 1280 and 1920 bytes. A start equal to the capacity with count 0 passes as an empty range.
  const std::int64_t n = count == 0 ? static_cast<std::int64_t>(capacity) - first : count;
  if (first < 0 || n < 0 || first + n > capacity) return false;
  offset = static_cast<std::size_t>(first) * elementBytes;
  bytes = static_cast<std::size_t>(n) * elementBytes;
  return true;
}

// Opens (or widens) the lock of one piece of CPU memory; the pointer at the
// lock's start.
template <class Record>
std::uint8_t* OpenLock(Record& record, std::size_t offset, std::size_t bytes, bool discard, bool widen) {
  if (widen) {
    // The end must be taken before lockedOffset moves. Bytes 64 to 96 widened by bytes 0 to 32
    // become offset 0 and 96 bytes, so the gap between the two ranges is sent as well.
    const std::size_t end = std::max(record.lockedOffset + record.lockedBytes, offset + bytes);
    record.lockedOffset = std::min(record.lockedOffset, offset);
    record.lockedBytes = end - record.lockedOffset;
    // Once one of the joined locks discards, the whole send at unlock discards.
    record.lockDiscards = record.lockDiscards || discard;
  } else {
    record.lockedOffset = offset;
    record.lockedBytes = bytes;
    record.lockDiscards = discard;
  }
  return record.memory.data() + offset;
}

// The bytes of a lock worth sending: a pooled buffer is locked whole while
// its space is handed out, but only what was reserved holds data.
template <class Record>
std::size_t BytesToSend(const Record& record, std::uint32_t bufferFlags, std::int32_t used, std::size_t elementBytes) {
  if ((bufferFlags & VertexBuffer::kPooled) == 0) return record.lockedBytes;
  // With 40 elements used at 32 bytes each, end is 1280, so a lock of 3200 bytes from offset 0
  // sends 1280.
  const std::size_t end = static_cast<std::size_t>(std::max(used, 0)) * elementBytes;
  // The comparison comes first because the subtraction is unsigned: a lock starting at or past the
  // used end sends nothing instead of wrapping to a huge size.
  return end > record.lockedOffset ? std::min(record.lockedBytes, end - record.lockedOffset) : 0;
}

// An explicit mode overrides the buffer's flags, and discard is tested first. Without one, the
// lock discards only if the buffer has both kDynamic and kDiscardEveryLock.
bool Discards(std::uint32_t flags, bool explicitDiscard, bool explicitNoOverwrite) {
  if (explicitDiscard) return true;
  if (explicitNoOverwrite) return false;
  return (flags & VertexBuffer::kDynamic) != 0 && (flags & VertexBuffer::kDiscardEveryLock) != 0;
}

}  // namespace

// Makes a new record when *buffer is null, otherwise reuses the one given after releasing its
// streams. Returns 0 on success. On failure it returns -1 and nulls *buffer, and only a record
// made here is deleted.
int vornGraphicsDevice::CreateVertexBuffer(VertexBuffer** buffer, std::int32_t count, std::uint32_t kinds,
                                           std::uint32_t usage) {
  if (buffer == nullptr) {
    SetError(kEngineError, "Invalid VORN vertex buffer pointer");
    return -1;
  }
  const bool madeHere = *buffer == nullptr;
  if (madeHere) {
    *buffer = new VertexBuffer();
  } else {
    ReleaseStreams(**buffer, 0);
  }
  VertexBuffer& record = **buffer;
  record.Clear();
  // The unqualified flags is the device's own member. Assigning rather than adding bits replaces
  // the old state of a reused record, which ReleaseStreams has just marked kReleased.
  record.flags = ((flags & kSoftwareVertexPrograms) != 0 ? VertexBuffer::kSoftwareProcessing : 0u) | (usage & kUsageBits);
  bool ok = count > 0;
  for (const StreamKind& kind : kStreamKinds) {
    // After the first failure the remaining rows are skipped; a count of zero or less skips them
    // all and ends in the error path.
    if (!ok || (kinds & kind.kind) == 0) continue;
    VertexStream& stream = record.streams[VertexBuffer::SlotOf(kind.kind)];
    stream = VertexStream{};
    // A nonzero kind marks the slot as occupied; ReleaseStreams passes over slots whose kind is 0.
    stream.kind = kind.kind;
    stream.flags = record.flags;
    stream.vertexCount = count;
    stream.stride = kind.stride;
    stream.streamNumber = kind.streamNumber;
    stream.fvfCode = kind.fvfCode;
    stream.declaration = kind.declaration != nullptr ? GetDeclarationHandle(kind.declaration) : 0;
    // Widened before multiplying, since a large count times a stride of up to 128 does not fit in
    // 32 bits. At stride 32 the limit is reached at 33,554,432 vertices.
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(kind.stride);
    if (bytes > kMaxBufferBytes || !CreateDeviceBuffer(stream.deviceBuffer, static_cast<std::size_t>(bytes))) {
      SetError(kEngineError, "Error creating vertex buffer");
      SetError(kEngineError, "%s", kind.failure);
      ok = false;
      continue;
    }
    // Pooled buffers are filled before use: only the others start zeroed.
    if ((record.flags & VertexBuffer::kPooled) != 0) {
      stream.memory.resize(static_cast<std::size_t>(bytes));
    } else {
      stream.memory.assign(static_cast<std::size_t>(bytes), 0);
    }
  }
  if (!ok) {
    ReleaseStreams(record, 0);
    if (madeHere) delete *buffer;
    *buffer = nullptr;
    SetError(kEngineError, "Error creating DirectX vertex buffer");
    return -1;
  }
  record.kinds = kinds;
  record.capacity = count;
  // For a pooled buffer, unlock sends only the used part, so nothing goes to the device until this
  // is raised.
  record.used = 0;
  return 0;
}

// Locks the chosen streams over one vertex range, with kinds 0 meaning every kind the buffer has.
// Callers write into the streams' CPU memory; the device sees it only at unlock. A null or
// released buffer gives null.
void* vornGraphicsDevice::LockStreams(VertexBuffer* buffer, std::int32_t start, std::int32_t count,
                                      std::uint32_t kinds, LockMode mode) {
  if (buffer == nullptr || (buffer->flags & VertexBuffer::kReleased) != 0) return nullptr;
  if (kinds == 0) kinds = buffer->kinds;
  const bool widen = (buffer->flags & VertexBuffer::kLocked) != 0;
  const bool discard = Discards(buffer->flags, mode == LockMode::kDiscard, mode == LockMode::kNoOverwrite);
  void* last = nullptr;
  bool all = true;
  for (const StreamKind& kind : kStreamKinds) {
    if ((kinds & kind.kind) == 0 || (buffer->kinds & kind.kind) == 0) continue;
    const int slot = VertexBuffer::SlotOf(kind.kind);
    VertexStream& stream = buffer->streams[slot];
    std::size_t offset = 0;
    std::size_t bytes = 0;
    // Memory is empty once a stream has been released, so such a stream is refused just like a
    // range outside it.
    if (stream.memory.empty() ||
        !LockRange(start, count, stream.vertexCount, static_cast<std::size_t>(stream.stride), offset, bytes)) {
      TRACE(1, "Vertex buffer lock of %d vertices from %d refused: the buffer holds %d", count, start,
            stream.vertexCount);
      last = nullptr;
      all = false;
      continue;
    }
    // A stream that is already locked in a locked buffer only has its range grown; one not locked
    // yet starts a fresh range.
    std::uint8_t* pointer = OpenLock(stream, offset, bytes, discard, widen && stream.lockCount > 0);
    if (!(widen && stream.lockCount > 0)) {
      ++stream.lockCount;
      buffer->lockedPointers[slot] = pointer;
    }
    // This is the pointer from the stream's first lock, not from this call. After a lock from
    // vertex 10, a second lock from vertex 50 still returns the address of vertex 10.
    last = buffer->lockedPointers[slot];
  }
  if (all) {
    // Set only if no selected stream was refused; the next lock reads it to choose between
    // widening and starting afresh.
    buffer->flags |= VertexBuffer::kLocked;
    ++buffer->lockCount;
  }
  return last;
}

void* vornGraphicsDevice::LockVertexBuffer(VertexBuffer* buffer, std::int32_t start, std::int32_t count,
                                           std::uint32_t kinds) {
  return LockStreams(buffer, start, count, kinds, LockMode::kUsage);
}

void vornGraphicsDevice::UnlockVertexBuffer(VertexBuffer* buffer, std::uint32_t kinds) {
  if (buffer == nullptr) return;
  if (kinds == 0) kinds = buffer->kinds;
  for (const StreamKind& kind : kStreamKinds) {
    if ((kinds & kind.kind) == 0 || (buffer->kinds & kind.kind) == 0) continue;
    const int slot = VertexBuffer::SlotOf(kind.kind);
    VertexStream& stream = buffer->streams[slot];
    // Streams of the chosen kinds that were not locked are not sent.
    if (stream.lockCount > 0) {
      // The send reads lockedOffset and lockedBytes, so it has to come before they are reset
      // below.
      SendDeviceBuffer(stream.deviceBuffer, stream.lockedOffset,
                       BytesToSend(stream, buffer->flags, buffer->used, static_cast<std::size_t>(stream.stride)),
                       stream.memory.data() + stream.lockedOffset, stream.lockDiscards, stream.memory.size());
      --stream.lockCount;
      stream.lockedBytes = 0;
    }
    buffer->lockedPointers[slot] = nullptr;
  }
  buffer->flags &= ~VertexBuffer::kLocked;
  // One unlock closes any number of nested locks, since the later ones only widened the range.
  buffer->lockCount = 0;
}

void vornGraphicsDevice::ReleaseStreams(VertexBuffer& buffer, std::uint32_t kinds) {
  // Makes a repeated release harmless: a record already marked kReleased is left as it is.
  if ((buffer.flags & VertexBuffer::kReleased) != 0) return;
  if (kinds == 0) kinds = buffer.kinds;
  for (int slot = 0; slot < VertexBuffer::kStreamCount; ++slot) {
    VertexStream& stream = buffer.streams[slot];
    if (stream.kind == 0 || (kinds & stream.kind) == 0) continue;
    stream.lockCount = 0;
    ReleaseDeviceBuffer(stream.deviceBuffer);
    stream.memory.clear();
    // clear alone keeps the vector's capacity; this asks for the storage itself to be given back.
    stream.memory.shrink_to_fit();
    buffer.lockedPointers[slot] = nullptr;
  }
  buffer.flags = (buffer.flags & ~VertexBuffer::kLocked) | VertexBuffer::kReleased;
}

void vornGraphicsDevice::ReleaseVertexBuffer(VertexBuffer*& buffer, std::uint32_t kinds) {
  if (buffer == nullptr) return;
  // Runs before CompactPools so that the record already carries kReleased when the pools are
  // compacted.
  ReleaseStreams(*buffer, kinds);
  if ((buffer->flags & VertexBuffer::kPooled) != 0) {
    // A pooled record is not deleted here, unlike one that stands alone; the caller's pointer is
    // nulled either way.
    CompactPools(true, false);
  } else {
    delete buffer;
  }
  buffer = nullptr;
}

int vornGraphicsDevice::CreateIndexBuffer(IndexBuffer** buffer, std::int32_t count, std::uint32_t usage) {
  if (buffer == nullptr) {
    SetError(kEngineError, "Invalid VORN index buffer pointer");
    return -1;
  }
  const bool madeHere = *buffer == nullptr;
  if (madeHere) {
    *buffer = new IndexBuffer();
  } else {
    ReleaseIndexObject(**buffer);
  }
  IndexBuffer& record = **buffer;
  record.Clear();
  record.flags = ((flags & kSoftwareVertexPrograms) != 0 ? VertexBuffer::kSoftwareProcessing : 0u) | (usage & kUsageBits);
  // Indices take 2 bytes each, so the limit allows 536,870,912 of them. Clamping at 0 keeps a
  // negative count from turning into a huge unsigned size.
  const std::uint64_t bytes = 2u * static_cast<std::uint64_t>(std::max(count, 0));
  if (count <= 0 || bytes > kMaxBufferBytes || !CreateDeviceBuffer(record.deviceBuffer, static_cast<std::size_t>(bytes))) {
    if (madeHere) delete *buffer;
    *buffer = nullptr;
    SetError(kEngineError, "Error creating DirectX index buffer");
    return -1;
  }
  if ((record.flags & VertexBuffer::kPooled) != 0) {
    record.memory.resize(static_cast<std::size_t>(bytes));
  } else {
    record.memory.assign(static_cast<std::size_t>(bytes), 0);
  }
  record.capacity = count;
  return 0;
}

// Returns 0 or -1 rather than a pointer; callers find the address in the buffer's lockedPointer.
int vornGraphicsDevice::LockIndices(IndexBuffer* buffer, std::int32_t start, std::int32_t count, LockMode mode) {
  if (buffer == nullptr || buffer->memory.empty()) return -1;
  std::size_t offset = 0;
  std::size_t bytes = 0;
  // Start 6 with count 12 gives offset 12 and 24 bytes; count 0 runs to the end of the buffer.
  if (!LockRange(start, count, buffer->capacity, 2, offset, bytes)) {
    TRACE(1, "Index buffer lock of %d indices from %d refused: the buffer holds %d", count, start, buffer->capacity);
    return -1;
  }
  const bool discard = Discards(buffer->flags, mode == LockMode::kDiscard, mode == LockMode::kNoOverwrite);
  if ((buffer->flags & VertexBuffer::kLocked) != 0) {
    // Locked already: the pointer stays, the range sent at unlock grows.
    OpenLock(*buffer, offset, bytes, discard, true);
    return 0;
  }
  buffer->lockedPointer = OpenLock(*buffer, offset, bytes, discard, false);
  ++buffer->lockCount;
  buffer->flags |= VertexBuffer::kLocked;
  return 0;
}

int vornGraphicsDevice::LockIndexBuffer(IndexBuffer* buffer, std::int32_t start, std::int32_t count) {
  return LockIndices(buffer, start, count, LockMode::kUsage);
}

void vornGraphicsDevice::UnlockIndexBuffer(IndexBuffer* buffer) {
  // Without an open lock there is no range to send, so an extra unlock does nothing.
  if (buffer == nullptr || buffer->lockCount == 0) return;
  SendDeviceBuffer(buffer->deviceBuffer, buffer->lockedOffset, BytesToSend(*buffer, buffer->flags, buffer->used, 2),
                   buffer->memory.data() + buffer->lockedOffset, buffer->lockDiscards, buffer->memory.size());
  buffer->lockCount = 0;
  buffer->lockedBytes = 0;
  buffer->lockedPointer = nullptr;
  buffer->flags &= ~VertexBuffer::kLocked;
}

// An open lock is dropped here: its data is not sent to the device.
void vornGraphicsDevice::ReleaseIndexObject(IndexBuffer& buffer) {
  buffer.lockCount = 0;
  buffer.lockedPointer = nullptr;
  ReleaseDeviceBuffer(buffer.deviceBuffer);
  buffer.memory.clear();
  buffer.memory.shrink_to_fit();
  buffer.flags = (buffer.flags & ~VertexBuffer::kLocked) | VertexBuffer::kReleased;
}

void vornGraphicsDevice::ReleaseIndexBuffer(IndexBuffer*& buffer) {
  if (buffer == nullptr) return;
  ReleaseIndexObject(*buffer);
  if ((buffer->flags & VertexBuffer::kPooled) != 0) {
    // The pooled record stays undeleted here, and the swapped arguments mirror the call made for
    // vertex buffers.
    CompactPools(false, true);
  } else {
    delete buffer;
  }
  buffer = nullptr;
}
