/*
 * Moves byte blocks and rebases 16-bit indices; with k 10, an index of 65530 wraps to 4.
 */
#include "foundation/files/bytecopy.h"

#include <cstring>

void CopyBytes(void* destination, const void* source, std::size_t n) {
  // A zero count never reaches memmove, which requires valid pointers even then.
  if (n > 0) std::memmove(destination, source, n);
}

const std::uint16_t* AddOffsetShorts(std::uint16_t* destination, const std::uint16_t* source, int n, int k) {
  if (n <= 0) return source;
  for (int i = 0; i < n; ++i) destination[i] = static_cast<std::uint16_t>(source[i] + k);
  return source + n;
}
