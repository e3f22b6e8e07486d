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
