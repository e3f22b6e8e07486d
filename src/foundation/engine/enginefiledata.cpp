/*
 * Keeps a file's bytes with a read position that stays within 0 and size.
 */
#include "foundation/engine/enginefiledata.h"

#include <algorithm>
#include <cstring>

// A negative size counts as 0, leaving just the closing zero byte.
EngineFileData::EngineFileData(std::int32_t bytes)
    : data(new std::uint8_t[static_cast<std::size_t>(std::max(bytes, 0)) + 1]), size(std::max(bytes, 0)) {
  data[static_cast<std::size_t>(size)] = 0;
}

std::int32_t EngineFileData::Read(void* buffer, std::int32_t n) {
  // With size 10 and position 8, asking for 5 copies 2.
  const std::int32_t count = std::clamp(n, 0, size - position);
  if (count > 0) std::memcpy(buffer, data.get() + position, static_cast<std::size_t>(count));
  position += count;
  return count;
}

std::int32_t EngineFileData::Seek(std::int32_t offset, SeekOrigin origin) {
  std::int64_t target = offset;
  if (origin == kFromCurrent) target += position;
  // The offset counts backwards: 4 in a file of 10 moves to 6.
  if (origin == kBackFromEnd) target = static_cast<std::int64_t>(size) - offset;
  position = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, size));
  return position;
}
