#pragma once
// A queue of up to 16 sound files played one after the other, operations in
// their fixed order.
#include <cstdint>

struct NamedValue;

class SoundStreamInterface {
 public:
  virtual ~SoundStreamInterface() = default;
  // Appends entries (name, volume) to the queue, or replaces it when append
  // is 0, and starts the first that opens. The lock's release answer.
  virtual std::int32_t Play(const NamedValue* entries, std::int32_t count, std::int32_t append) = 0;
  virtual bool IsPlaying() = 0;
  virtual void Close() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void SetVolume(float v) { volume = v; }

  float volume = 1.0f;
};
