/*
 * Carries samples from a producer to decoders through one locked queue. Push appends, a decoder
 * from Reader takes from the front, and Finish lets it end once the queue is empty. The state is
 * shared, so a reader can outlive its feed, whose destructor calls Finish.
 */
#include "platform/soundfeed.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/sounddecoder.h"

namespace platform {
namespace {

constexpr std::int64_t kMostWaitingSeconds = 4;

}  // namespace

struct SoundFeed::State {
  std::mutex lock;
  std::int32_t rate = 0;
  std::int32_t channels = 0;
  std::deque<std::int16_t> waiting;
  bool finished = false;
};

namespace {

// Readers of one feed drain the same queue, so a frame taken by one is gone for the others.
class FeedReader : public SoundDecoder {
 public:
  explicit FeedReader(std::shared_ptr<SoundFeed::State> state) : state_(std::move(state)) {
    rate_ = state_->rate;
    channels_ = state_->channels;
  }

  std::int64_t Decode(std::vector<std::int16_t>& out, std::int64_t maxFrames) override {
    std::lock_guard<std::mutex> hold(state_->lock);
    const std::int64_t have = static_cast<std::int64_t>(state_->waiting.size()) / channels_;
    const std::int64_t take = std::min(have, std::max<std::int64_t>(maxFrames, 0));
    const auto count = static_cast<std::size_t>(take * channels_);
    out.insert(out.end(), state_->waiting.begin(), state_->waiting.begin() + static_cast<std::ptrdiff_t>(count));
    state_->waiting.erase(state_->waiting.begin(), state_->waiting.begin() + static_cast<std::ptrdiff_t>(count));
    // Zero tells the caller that the sound has ended, so an empty queue gives it only after
    // Finish.
    if (take > 0 || state_->finished) return take;
    // Nothing has arrived yet: silence keeps the voice going.
    const std::int64_t quiet = std::min<std::int64_t>(std::max<std::int64_t>(maxFrames, 0), rate_ / 100 + 1);
    // At most about ten milliseconds, 442 frames at a rate of 44100, so samples pushed meanwhile
    // soon get their turn.
    out.insert(out.end(), static_cast<std::size_t>(quiet * channels_), 0);
    return quiet;
  }

 private:
  std::shared_ptr<SoundFeed::State> state_;
};

}  // namespace

SoundFeed::SoundFeed(std::int32_t rate, std::int32_t channels) : state_(std::make_shared<State>()) {
  state_->rate = std::clamp(rate, 1000, 192000);
  // At least one channel, since Decode divides by this count.
  state_->channels = std::clamp(channels, 1, 2);
}

SoundFeed::~SoundFeed() { Finish(); }

void SoundFeed::Push(const std::int16_t* samples, std::int64_t frames) {
  if (samples == nullptr || frames <= 0) return;
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->waiting.insert(state_->waiting.end(), samples, samples + frames * state_->channels);
  const auto most = static_cast<std::size_t>(kMostWaitingSeconds * state_->rate * state_->channels);
  if (state_->waiting.size() > most) {
    // The oldest samples go: 44100 stereo keeps 352800. Both sizes are multiples of the channel
    // count, so left and right stay in step.
    state_->waiting.erase(state_->waiting.begin(),
                          state_->waiting.begin() + static_cast<std::ptrdiff_t>(state_->waiting.size() - most));
  }
}

void SoundFeed::Finish() {
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->finished = true;
}

std::unique_ptr<SoundDecoder> SoundFeed::Reader() { return std::make_unique<FeedReader>(state_); }

}  // namespace platform
