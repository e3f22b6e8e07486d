#pragma once
// The mixer on OpenAL Soft. All voices play on one loopback device; a
// service thread renders it block by block and feeds the sound card (or
// drops the blocks in real time when there is none), or the caller renders
// on demand. Stream voices are topped up and their end notices run on the
// rendering thread between blocks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/soundoutput.h"

namespace platform {

class SoundChannel;
class SoundClip;
class SoundStreamChannel;
struct SoundPcm;

class SoundDevice {
 public:
  // Null (with the reason) when the mixer cannot be opened.
  static std::unique_ptr<SoundDevice> Open(std::int32_t rate, SoundOutput output, std::string* problem = nullptr);
  virtual ~SoundDevice() = default;

  virtual std::int32_t Rate() const = 0;
  // The output in use (kNull when the card could not be opened).
  virtual SoundOutput Output() const = 0;
  virtual std::unique_ptr<SoundClip> CreateClip(const SoundPcm& pcm) = 0;
  virtual std::unique_ptr<SoundChannel> CreateChannel() = 0;
  virtual std::unique_ptr<SoundStreamChannel> CreateStreamChannel() = 0;
  // Changes made between these two reach the mix together.
  virtual void BeginChanges() = 0;
  virtual void EndChanges() = 0;
  // On demand only: renders frames of interleaved stereo floats.
  virtual void Render(float* out, std::int32_t frames) = 0;
  // Every rendered block, as 16-bit stereo, goes to the sink (on the
  // rendering thread) until it is cleared; silent mutes the output meanwhile.
  using CaptureSink = std::function<void(const std::int16_t* samples, std::int32_t frames)>;
  virtual void SetCaptureSink(CaptureSink sink, bool silent) = 0;
  virtual bool HasFilters() const = 0;
};

}  // namespace platform
