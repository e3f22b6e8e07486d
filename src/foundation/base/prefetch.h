#pragma once
// A hint to the processor that memory is about to be read: it starts
// fetching the cache line while other work runs. No effect on any result.
#include <cstddef>

// The processor's cache line: a record spanning several is fetched a line
// at a time.
inline constexpr std::size_t kCacheLine = 64;

inline void PrefetchForRead(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address, 0, 3);
#else
  (void)address;
#endif
}

// Every line of a record of `bytes` bytes starting at `first`.
inline void PrefetchRangeForRead(const void* first, std::size_t bytes) {
  const auto* begin = static_cast<const unsigned char*>(first);
  for (std::size_t offset = 0; offset < bytes; offset += kCacheLine) PrefetchForRead(begin + offset);
  if (bytes > 0) PrefetchForRead(begin + bytes - 1);
}
