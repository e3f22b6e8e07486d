#pragma once
// Where a running output capture puts the mix: interleaved 16-bit stereo at
// the mix rate, appended block by block from the thread that renders it.
#include <cstdint>

class SoundCaptureBuffer {
 public:
  virtual ~SoundCaptureBuffer() = default;
  // Copies the bytes behind what the buffer holds; the bytes taken (0 when it
  // could not grow).
  virtual std::int32_t Append(const void* source, std::int32_t bytes) = 0;
};
