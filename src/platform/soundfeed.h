#pragma once
// Sound handed over in blocks while it plays (a movie's sound track): a
// stream voice reads what has arrived, and silence while nothing has, until
// the feed is finished and drained. Blocks may come from any thread; at most
// a few seconds wait, older sound is dropped beyond that.
#include <cstdint>
#include <memory>

#include "platform/sounddecoder.h"

namespace platform {

class SoundFeed {
 public:
  // Rate in samples per second (1000 .. 192000), one or two channels.
  SoundFeed(std::int32_t rate, std::int32_t channels);
  ~SoundFeed();
  SoundFeed(const SoundFeed&) = delete;
  SoundFeed& operator=(const SoundFeed&) = delete;

  // Interleaved 16-bit samples, frames x channels of them.
  void Push(const std::int16_t* samples, std::int64_t frames);
  // No more blocks: the voice ends once it has played what is waiting.
  void Finish();
  // The decoder that reads this feed, for a stream voice's Open (one at a time).
  std::unique_ptr<SoundDecoder> Reader();

  // Shared by the feed and its reader.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
