/*
 * Feeds FFmpeg from bytes in memory through two callbacks that share one MemoryReader. Reads copy
 * from its position and move it on; seeks set the position after a range check. The context keeps
 * the reader's address, so position must not be changed elsewhere while FFmpeg reads.
 */
#include "platform/avmemoryinput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

constexpr int kMemoryBlock = 4096;

int ReadMemory(void* opaque, std::uint8_t* buffer, int wanted) {
  auto* reader = static_cast<MemoryReader*>(opaque);
  const std::int64_t left = reader->size - reader->position;
  if (left <= 0 || wanted <= 0) return AVERROR_EOF;
  const int count = static_cast<int>(std::min<std::int64_t>(left, wanted));
  std::memcpy(buffer, reader->data + reader->position, static_cast<std::size_t>(count));
  reader->position += count;
  return count;
}

std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(opaque);
  std::int64_t base = 0;
  // AVSEEK_FORCE is a flag that may be combined with the origin, so it is masked off before the
  // comparison.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return reader->size;
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = reader->position; break;
    case SEEK_END: base = reader->size; break;
    default: return AVERROR(EINVAL);
  }
  // Bounding the offset by the size first keeps base + offset from overflowing.
  if (offset > reader->size || offset < -reader->size) return AVERROR(EINVAL);
  const std::int64_t target = base + offset;
  if (target < 0 || target > reader->size) return AVERROR(EINVAL);
  reader->position = target;
  return target;
}

}  // namespace

AVIOContext* OpenMemoryInput(const MovieLibrary& av, MemoryReader* reader) {
  auto* block = static_cast<std::uint8_t*>(av.av_malloc(kMemoryBlock));
  if (block == nullptr) return nullptr;
  AVIOContext* io = av.avio_alloc_context(block, kMemoryBlock, 0, reader, ReadMemory, nullptr, SeekMemory);
  if (io == nullptr) av.av_free(block);
  return io;
}

void CloseMemoryInput(const MovieLibrary& av, AVIOContext*& io) {
  if (io == nullptr) return;
  // FFmpeg may have replaced the block given at opening, so the context's current buffer is freed,
  // and before the context that points to it.
  av.av_freep(&io->buffer);
  av.avio_context_free(&io);
}

}  // namespace platform
