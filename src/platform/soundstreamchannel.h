#pragma once
// A voice fed file by file from decoders: the next file follows the last
// without a gap when it is opened from the end notice. The notice runs on the
// mixer's service thread, outside the mixer's own lock, so it may open the
// next file at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class SoundDecoder;

class SoundStreamChannel {
 public:
  virtual ~SoundStreamChannel() = default;
  // Called once each time a file's last sound has been queued.
  virtual void SetEndNotice(std::function<void()> notice) = 0;
  // Plays the decoder's sound after what is queued, from the next service
  // pass on, scaled by the file's own level (which thus changes exactly
  // where the file begins).
  virtual void Open(std::unique_ptr<SoundDecoder> decoder, float fileLevel) = 0;
  // Stops at once and drops everything queued.
  virtual void Close() = 0;
  // The level of the whole stream, on top of each file's, on both sides.
  virtual void SetVolume(float level) = 0;
  virtual void Pause(bool pause) = 0;
  virtual bool IsOpen() const = 0;
};

}  // namespace platform
