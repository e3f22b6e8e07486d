#pragma once
// Bytes in memory read through FFmpeg's input layer, for the movie and sound
// decoders. Only files that include the movie library header use it.
#include <cstdint>

#include "platform/movielibrary.h"

namespace platform {

struct MemoryReader {
  const std::uint8_t* data = nullptr;
  std::int64_t size = 0;
  std::int64_t position = 0;
};

// An input context over the reader (which must outlive it); null on failure.
AVIOContext* OpenMemoryInput(const MovieLibrary& av, MemoryReader* reader);
// Frees the context and its block; io becomes null.
void CloseMemoryInput(const MovieLibrary& av, AVIOContext*& io);

}  // namespace platform
