/*
 * Streams a decoded file through one OpenAL source fed by a short queue of buffers. The device's
 * service pass calls TopUp, which recycles played buffers, fills them through NextPiece and keeps
 * the source going. When the decoder runs dry TopUp returns true, and the device calls Notify,
 * whose notice can Open the next file before another TopUp. The mutex guards the decoder, queue
 * count and flags shared by that pass and the control calls.
 */
#include "platform/openalstreamchannel.h"

#include <algorithm>
#include <cmath>

#include "platform/openalsounddevice.h"
#include "platform/sounddecoder.h"

namespace platform {
namespace {

// Four pieces of 2048 frames hold 8192 frames, about 171 ms at 48000 Hz.
constexpr int kQueuedBuffers = 4;
constexpr std::int64_t kPieceFrames = 2048;

}  // namespace

OpenAlStreamChannel::OpenAlStreamChannel(OpenAlSoundDevice& device) : device_(device) {
  alGenSources(1, &source_);
  alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  // Registered last, since a service pass may call TopUp from here on and needs the source.
  device_.Register(this);
}

OpenAlStreamChannel::~OpenAlStreamChannel() {
  // Waits for a service pass (and its notices) to finish first.
  device_.Unregister(this);
  Close();
  alDeleteSources(1, &source_);
  if (!spare_.empty()) alDeleteBuffers(static_cast<ALsizei>(spare_.size()), spare_.data());
}

void OpenAlStreamChannel::SetEndNotice(std::function<void()> notice) {
  std::lock_guard<std::mutex> hold(mutex_);
  notice_ = std::move(notice);
}

void OpenAlStreamChannel::Open(std::unique_ptr<SoundDecoder> decoder, float fileLevel) {
  // The next service pass queues its sound (and tells when it ran out).
  std::lock_guard<std::mutex> hold(mutex_);
  // Buffers already queued are left alone, so the new file follows the old one's tail without a
  // gap.
  decoder_ = std::move(decoder);
  fileLevel_ = std::clamp(fileLevel, 0.0f, 1.0f);
  readPosition_ = 0.0;
  carry_.clear();
  running_ = decoder_ != nullptr;
}

void OpenAlStreamChannel::Close() {
  std::lock_guard<std::mutex> hold(mutex_);
  decoder_.reset();
  running_ = false;
  paused_ = false;
  // Stopping marks the buffers of a playing source as processed, which lets them be unqueued and
  // kept for reuse.
  alSourceStop(source_);
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  std::vector<ALuint> buffers(static_cast<std::size_t>(std::max(processed, 0)));
  if (!buffers.empty()) alSourceUnqueueBuffers(source_, processed, buffers.data());
  spare_.insert(spare_.end(), buffers.begin(), buffers.end());
  queued_ = 0;
  alSourcei(source_, AL_BUFFER, 0);
}

void OpenAlStreamChannel::SetVolume(float level) { alSourcef(source_, AL_GAIN, std::max(level, 0.0f)); }

void OpenAlStreamChannel::Pause(bool pause) {
  std::lock_guard<std::mutex> hold(mutex_);
  // TopUp still fills the queue during a pause; this flag stops KeepPlaying from restarting the
  // source.
  paused_ = pause;
  if (pause) {
    alSourcePause(source_);
  } else {
    KeepPlaying();
  }
}

bool OpenAlStreamChannel::IsOpen() const {
  std::lock_guard<std::mutex> hold(mutex_);
  // Turns false once the last piece is queued, while up to four buffers may still be sounding.
  return running_;
}

// Converts to stereo at the mix rate. The caller holds the mutex and has checked that there is a
// decoder.
bool OpenAlStreamChannel::NextPiece(std::vector<std::int16_t>& stereo) {
  const std::int32_t channels = decoder_->Channels();
  // File frames per output frame: a 22050 Hz file mixed at 44100 gives 0.5, so a piece needs 1026
  // frames.
  const double step = static_cast<double>(decoder_->Rate()) / device_.Rate();
  // Enough of the file's own frames for one piece at the mix rate (and one
  // more to interpolate towards).
  const auto needed = static_cast<std::int64_t>(readPosition_ + step * kPieceFrames) + 2;
  while (static_cast<std::int64_t>(carry_.size()) / channels < needed) {
    if (decoder_->Decode(carry_, needed - static_cast<std::int64_t>(carry_.size()) / channels) == 0) break;
  }
  const std::int64_t have = static_cast<std::int64_t>(carry_.size()) / channels;
  stereo.clear();
  if (step == 1.0) {
    const std::int64_t frames = std::min<std::int64_t>(have, kPieceFrames);
    for (std::int64_t i = 0; i < frames; ++i) {
      stereo.push_back(carry_[i * channels]);
      // For a mono file this is the same sample again.
      stereo.push_back(carry_[i * channels + channels - 1]);
    }
    carry_.erase(carry_.begin(), carry_.begin() + frames * channels);
  } else {
    while (static_cast<std::int64_t>(stereo.size()) / 2 < kPieceFrames) {
      const auto index = static_cast<std::int64_t>(readPosition_);
      // Interpolation needs the following frame too, so a file's end yields a shorter piece.
      if (index + 1 >= have) break;
      const double t = readPosition_ - static_cast<double>(index);
      for (std::int32_t side = 0; side < 2; ++side) {
        const std::int32_t c = std::min(side, channels - 1);
        const double a = carry_[index * channels + c];
        const double b = carry_[(index + 1) * channels + c];
        stereo.push_back(static_cast<std::int16_t>(a + (b - a) * t));
      }
      readPosition_ += step;
    }
    // Whole frames are dropped and the fraction is kept, so pieces join smoothly: a position of
    // 1881.6 drops 1881 and leaves 0.6. The cap matters near the end, where a step can pass the
    // frames held.
    const auto used = std::min<std::int64_t>(static_cast<std::int64_t>(readPosition_), have);
    carry_.erase(carry_.begin(), carry_.begin() + used * channels);
    readPosition_ -= static_cast<double>(used);
  }
  return !stereo.empty();
}

bool OpenAlStreamChannel::TopUp() {
  std::lock_guard<std::mutex> hold(mutex_);
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  if (processed > 0) {
    std::vector<ALuint> buffers(static_cast<std::size_t>(processed));
    alSourceUnqueueBuffers(source_, processed, buffers.data());
    spare_.insert(spare_.end(), buffers.begin(), buffers.end());
    queued_ -= processed;
  }
  bool ended = false;
  std::vector<std::int16_t> stereo;
  while (decoder_ != nullptr && queued_ < kQueuedBuffers) {
    if (!NextPiece(stereo)) {
      // Without a decoder later passes skip this loop, so the end is reported once per file.
      decoder_.reset();
      ended = true;
      break;
    }
    ALuint buffer = 0;
    if (spare_.empty()) {
      alGenBuffers(1, &buffer);
    } else {
      buffer = spare_.back();
      spare_.pop_back();
    }
    if (fileLevel_ != 1.0f) {
      // The level lies between 0 and 1, so the product still fits 16 bits.
      for (std::int16_t& sample : stereo) sample = static_cast<std::int16_t>(std::lround(sample * fileLevel_));
    }
    alBufferData(buffer, AL_FORMAT_STEREO16, stereo.data(), static_cast<ALsizei>(stereo.size() * sizeof(std::int16_t)),
                 device_.Rate());
    alSourceQueueBuffers(source_, 1, &buffer);
    ++queued_;
  }
  // A source that ran out of buffers has stopped by itself and must be started again.
  KeepPlaying();
  if (ended) running_ = false;
  return ended;
}

// The caller must hold the mutex, which cannot be locked twice by one thread.
void OpenAlStreamChannel::KeepPlaying() {
  if (paused_ || queued_ == 0) return;
  ALint state = AL_INITIAL;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alSourcePlay(source_);
}

void OpenAlStreamChannel::Notify() {
  std::function<void()> notice;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // The notice is copied and run unlocked so that it can call Open or Close, which take this
    // mutex. The device's service lock is still held, so a notice must not create or destroy a
    // stream channel.
    notice = notice_;
  }
  if (notice) notice();
}

}  // namespace platform
