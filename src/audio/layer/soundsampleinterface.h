#pragma once
// A sound held in memory and played on one voice of the system's pool,
// operations in their fixed order.
#include <cstdint>
#include <string>

#include "foundation/math/vector3.h"

class SoundSampleInterface {
 public:
  virtual ~SoundSampleInterface() = default;
  // 0 when it sounds (or will at the next update), 1 when it does not.
  virtual std::int32_t Play(std::int32_t priority, const Vector3& position, const Vector3& velocity, float volume,
                            float pitch, bool immediate) = 0;
  // Gives the voice up.
  virtual void End() = 0;
  virtual void Stop() = 0;
  virtual void Resume() = 0;
  // 0 once the file's data is held, 1 when it cannot be read.
  virtual std::int32_t Load() = 0;
  virtual void Release() = 0;
  // 2 without a voice or when the voice is done; else 1 looping, 0 once.
  virtual std::int32_t Status() const = 0;
  // Kind 0 low pass, 1 high pass, 2 interpolation, 3 reverberation.
  virtual std::int32_t SetFilter(std::int32_t kind, float value) = 0;

  std::string name;
};
