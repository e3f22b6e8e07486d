/*
 * Feeds a movie's sound blocks to a stream channel through a queue. The first block of a handle
 * makes both, later ones only add frames, and Stop drops them.
 */
#include "audio/module/moviesound.h"

#include <algorithm>

#include "audio/layer/soundsystem.h"
#include "platform/sounddevice.h"
#include "platform/soundfeed.h"
#include "platform/soundstreamchannel.h"

namespace {

constexpr float kFullVolume = 32768.0f;

}  // namespace

MovieSound::MovieSound() = default;

MovieSound::~MovieSound() { Stop(); }

void MovieSound::Push(SoundSystem& system, std::intptr_t soundHandle, const std::int16_t* samples,
                      std::int32_t frames, std::int32_t channels, std::int32_t sampleRate, std::int32_t volume) {
  if (samples == nullptr || frames <= 0 || (channels != 1 && channels != 2) || sampleRate <= 0) return;
  if (system.Device() == nullptr) return;
  // The feed's rate and channel count are fixed by the first block, so another movie needs a new
  // one.
  if (soundHandle != handle_) Stop();
  handle_ = soundHandle;
  if (channel_ == nullptr) {
    channel_ = system.Device()->CreateStreamChannel();
    if (channel_ == nullptr) return;
    // The feed plays silence while the movie is behind, so the voice keeps
    // running from the first block to the movie's end.
    feed_ = std::make_unique<platform::SoundFeed>(sampleRate, channels);
    channel_->Open(feed_->Reader(), 1.0f);
  }
  feed_->Push(samples, frames);
  // 16384 gives half volume.
  channel_->SetVolume(std::clamp(static_cast<float>(volume) / kFullVolume, 0.0f, 1.0f));
}

void MovieSound::Pause(bool pause) {
  if (channel_ != nullptr) channel_->Pause(pause);
}

void MovieSound::Stop() {
  // The channel goes first because it was opened on the feed's reader.
  channel_.reset();
  feed_.reset();
  handle_ = 0;
}
