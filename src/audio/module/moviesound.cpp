#include "audio/module/moviesound.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "audio/layer/soundsystem.h"
#include "platform/sounddecoder.h"
#include "platform/sounddevice.h"
#include "platform/soundstreamchannel.h"

// The frames waiting for the voice, shared with the mixer's service thread.
struct MovieFeed {
  std::mutex mutex;
  std::deque<std::int16_t> samples;
};

namespace {

constexpr float kFullVolume = 32768.0f;
// More than this many seconds waiting means the movie runs ahead of its
// sound: the oldest frames go.
constexpr std::int32_t kMostSecondsQueued = 4;

// Hands the voice what the movie has queued; it runs dry (and the voice
// stops) when the movie falls behind, and the next block opens it again.
class FeedDecoder final : public platform::SoundDecoder {
 public:
  FeedDecoder(std::shared_ptr<MovieFeed> feed, std::int32_t rate, std::int32_t channels) : feed_(std::move(feed)) {
    rate_ = rate;
    channels_ = channels;
  }
  std::int64_t Decode(std::vector<std::int16_t>& out, std::int64_t maxFrames) override {
    std::lock_guard<std::mutex> hold(feed_->mutex);
    const std::int64_t frames = std::min<std::int64_t>(maxFrames, static_cast<std::int64_t>(feed_->samples.size()) / channels_);
    const auto count = static_cast<std::ptrdiff_t>(frames * channels_);
    out.insert(out.end(), feed_->samples.begin(), feed_->samples.begin() + count);
    feed_->samples.erase(feed_->samples.begin(), feed_->samples.begin() + count);
    return frames;
  }

 private:
  std::shared_ptr<MovieFeed> feed_;
};

}  // namespace

MovieSound::MovieSound() = default;

MovieSound::~MovieSound() { Stop(); }

void MovieSound::Push(SoundSystem& system, std::intptr_t soundHandle, const std::int16_t* samples,
                      std::int32_t frames, std::int32_t channels, std::int32_t sampleRate, std::int32_t volume) {
  if (samples == nullptr || frames <= 0 || (channels != 1 && channels != 2) || sampleRate <= 0) return;
  if (system.Device() == nullptr) return;
  if (soundHandle != handle_) Stop();
  handle_ = soundHandle;
  if (channel_ == nullptr) {
    channel_ = system.Device()->CreateStreamChannel();
    feed_ = std::make_shared<MovieFeed>();
    if (channel_ == nullptr) return;
  }
  {
    std::lock_guard<std::mutex> hold(feed_->mutex);
    feed_->samples.insert(feed_->samples.end(), samples, samples + static_cast<std::ptrdiff_t>(frames) * channels);
    const auto most = static_cast<std::size_t>(kMostSecondsQueued) * static_cast<std::size_t>(sampleRate * channels);
    if (feed_->samples.size() > most)
      feed_->samples.erase(feed_->samples.begin(),
                           feed_->samples.begin() + static_cast<std::ptrdiff_t>(feed_->samples.size() - most));
  }
  channel_->SetVolume(std::clamp(static_cast<float>(volume) / kFullVolume, 0.0f, 1.0f));
  if (!channel_->IsOpen()) channel_->Open(std::make_unique<FeedDecoder>(feed_, sampleRate, channels), 1.0f);
}

void MovieSound::Pause(bool pause) {
  if (channel_ != nullptr) channel_->Pause(pause);
}

void MovieSound::Stop() {
  channel_.reset();
  feed_.reset();
  handle_ = 0;
}
