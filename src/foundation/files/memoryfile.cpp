/*
 * Write and Read hold the position and count within bounds and then hand over to Transfer, which
 * alone moves bytes in and out of the pages. ReadLine is built on Read and steps the shared
 * position back when it took too much.
 */
#include "foundation/files/memoryfile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int kMaxSize = std::numeric_limits<std::int32_t>::max();

}  // namespace

// Trusts its callers for the bounds: a read must end by `size`, a write by kMaxSize. Position
// 4100, for instance, is page 1, offset 4, with mask 4.
void MemoryFile::Transfer(const std::uint8_t* source, std::uint8_t* target, int count) {
  while (count > 0) {
    const auto page = static_cast<std::size_t>(position / kPageSize);
    const int offset = position % kPageSize;
    // Adding one page is enough, since Write never starts past `size` and so cannot skip a page.
    if (page == pages_.size()) pages_.push_back(std::make_unique<std::uint8_t[]>(kPageSize));
    std::uint8_t* stored = pages_[page].get() + offset;
    const int run = std::min(count, kPageSize - offset);
    for (int i = 0; i < run; ++i) {
      const auto mask = static_cast<std::uint8_t>(position + i);
      if (source != nullptr) {
        stored[i] = source[i] ^ mask;
      } else {
        target[i] = stored[i] ^ mask;
      }
    }
    if (source != nullptr) source += run;
    if (target != nullptr) target += run;
    position += run;
    count -= run;
  }
}

int MemoryFile::Write(const void* bytes, int count) {
  if (bytes == nullptr || count <= 0) return 0;
  position = std::clamp(position, 0, size);
  // Subtracting first avoids an overflow of position + count; at the limit the count becomes 0 and
  // nothing is stored.
  count = std::min(count, kMaxSize - position);
  Transfer(static_cast<const std::uint8_t*>(bytes), nullptr, count);
  size = std::max(size, position);
  return count;
}

int MemoryFile::Read(void* buffer, int count) {
  if (buffer == nullptr || count <= 0) return 0;
  position = std::clamp(position, 0, size);
  count = std::min(count, size - position);
  Transfer(nullptr, static_cast<std::uint8_t*>(buffer), count);
  return count;
}

char* MemoryFile::ReadLine(char* buffer, int size) {
  if (buffer == nullptr || size < 2) return nullptr;
  position = std::clamp(position, 0, this->size);
  if (position >= this->size) return nullptr;
  // Chunks of up to 32 bytes; what follows a line feed is given back.
  constexpr int kChunk = 32;
  int length = 0;
  while (length < size - 1) {
    char* chunk = buffer + length;
    const int got = Read(chunk, std::min(kChunk, size - 1 - length));
    if (got == 0) break;
    if (const void* feed = std::memchr(chunk, '\n', static_cast<std::size_t>(got))) {
      const int kept = static_cast<int>(static_cast<const char*>(feed) - chunk) + 1;
      // With "ab\ncd" read, got is 5 and kept is 3, so the position goes back by 2. The surplus
      // characters stay in the caller's buffer behind the terminating zero.
      position -= got - kept;
      length += kept;
      break;
    }
    length += got;
  }
  buffer[length] = '\0';
  return buffer;
}

void MemoryFile::Truncate() {
  pages_.clear();
  size = 0;
  position = 0;
}

const std::uint8_t* MemoryFile::Page(int index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return pages_[static_cast<std::size_t>(index)].get();
}
