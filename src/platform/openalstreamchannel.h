#pragma once
// A stream voice: one source with direct channels fed with stereo buffers at
// the mix rate, topped up by the device's service pass.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/openal.h"
#include "platform/soundstreamchannel.h"

namespace platform {

class OpenAlSoundDevice;

class OpenAlStreamChannel : public SoundStreamChannel {
 public:
  explicit OpenAlStreamChannel(OpenAlSoundDevice& device);
  ~OpenAlStreamChannel() override;
  void SetEndNotice(std::function<void()> notice) override;
  void Open(std::unique_ptr<SoundDecoder> decoder, float fileLevel) override;
  void Close() override;
  void SetVolume(float level) override;
  void Pause(bool pause) override;
  bool IsOpen() const override;

  // From the service pass: recycles played buffers and queues more sound;
  // true when the file ran out just now (its notice is due).
  bool TopUp();
  void Notify();

 private:
  // The decoder's next piece as stereo at the mix rate; false at its end.
  bool NextPiece(std::vector<std::int16_t>& stereo);
  void KeepPlaying();

  OpenAlSoundDevice& device_;
  ALuint source_ = 0;
  std::function<void()> notice_;
  mutable std::mutex mutex_;
  std::unique_ptr<SoundDecoder> decoder_;
  std::vector<ALuint> spare_;
  int queued_ = 0;
  bool paused_ = false;
  bool running_ = false;  // opened and not closed since
  // Reading the decoder's sound at its own rate for the mix rate.
  float fileLevel_ = 1.0f;
  double readPosition_ = 0.0;
  std::vector<std::int16_t> carry_;
};

}  // namespace platform
