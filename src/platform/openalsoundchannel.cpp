/*
 * Plays one clip as two OpenAL sources, index 0 for the left side and 1 for the right, started,
 * paused and stopped by the paired calls so the sides stay in step. SetClip attaches the buffers
 * and records the clip's rate, which SetPlaybackRate needs, so the clip comes first. Filter and
 * reverb objects are made on first use in SetFilter and live until the destructor.
 */
#include "platform/openalsoundchannel.h"

#include <algorithm>
#include <cmath>

#include "platform/openalsoundclip.h"
#include "platform/openalsounddevice.h"

namespace platform {
namespace {

// The mixer's shelving filters act at fixed frequencies; a first-order
// filter with the asked corner gives the level they keep there.
constexpr float kLowPassReference = 5000.0f;
constexpr float kHighPassReference = 250.0f;

// A ratio of 1, the corner itself, gives 0.707; a ratio of 0 gives 1.
float FirstOrderLevel(float ratio) { return 1.0f / std::sqrt(1.0f + ratio * ratio); }

}  // namespace

OpenAlSoundChannel::OpenAlSoundChannel(OpenAlSoundDevice& device) : device_(device) {
  alGenSources(2, sources_);
  for (ALuint source : sources_) {
    alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Silent until SetLevels is called.
    alSourcef(source, AL_GAIN, 0.0f);
  }
}

// The sources go first, because an effect slot cannot be deleted while a source still sends to it.
OpenAlSoundChannel::~OpenAlSoundChannel() {
  alSourceStopv(2, sources_);
  alDeleteSources(2, sources_);
  if (filter_ != 0) alDeleteFilters(1, &filter_);
  if (effectSlot_ != 0) alDeleteAuxiliaryEffectSlots(1, &effectSlot_);
  if (effect_ != 0) alDeleteEffects(1, &effect_);
}

void OpenAlSoundChannel::SetClip(const SoundClip* clip, bool looping) {
  // OpenAL refuses to change the buffer of a playing or paused source.
  alSourceStopv(2, sources_);
  const auto* own = static_cast<const OpenAlSoundClip*>(clip);
  for (int side = 0; side < 2; ++side) {
    alSourcei(sources_[side], AL_BUFFER, own != nullptr ? static_cast<ALint>(own->buffers[side]) : 0);
    alSourcei(sources_[side], AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  }
  clipRate_ = own != nullptr ? own->rate : 0;
}

void OpenAlSoundChannel::SetLevels(float left, float right) {
  alSourcef(sources_[0], AL_GAIN, std::max(left, 0.0f));
  alSourcef(sources_[1], AL_GAIN, std::max(right, 0.0f));
}

void OpenAlSoundChannel::SetPlaybackRate(std::int32_t samplesPerSecond) {
  // Zero means no clip is attached, and would be divided by below.
  if (clipRate_ <= 0) return;
  // A 44100 Hz clip asked to play at 22050 gets pitch 0.5: half the speed, an octave lower.
  const float pitch = std::max(static_cast<float>(samplesPerSecond), 0.0f) / static_cast<float>(clipRate_);
  for (ALuint source : sources_) alSourcef(source, AL_PITCH, pitch);
}

void OpenAlSoundChannel::Start(std::int64_t frame) {
  // Rewinding puts both sources back at frame 0, so only a later start needs an offset.
  alSourceRewindv(2, sources_);
  if (frame > 0) {
    for (ALuint source : sources_) alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
  }
  alSourcePlayv(2, sources_);
}

void OpenAlSoundChannel::Pause() {
  if (State() == SoundChannelState::kPlaying) alSourcePausev(2, sources_);
}

void OpenAlSoundChannel::Resume() {
  // Playing a stopped source would restart it from the beginning, hence the check for a paused
  // one.
  if (State() == SoundChannelState::kPaused) alSourcePlayv(2, sources_);
}

void OpenAlSoundChannel::End() {
  alSourceStopv(2, sources_);
  // OpenAL will not delete a buffer that is still attached to a source, so this lets go of the
  // clip's buffers.
  for (ALuint source : sources_) alSourcei(source, AL_BUFFER, 0);
  clipRate_ = 0;
}

SoundChannelState OpenAlSoundChannel::State() const {
  ALint state = AL_INITIAL;
  // The left source speaks for both, as they share length, pitch and start.
  alGetSourcei(sources_[0], AL_SOURCE_STATE, &state);
  switch (state) {
    case AL_PLAYING: return SoundChannelState::kPlaying;
    case AL_PAUSED: return SoundChannelState::kPaused;
    case AL_STOPPED: return SoundChannelState::kDone;
    default: return SoundChannelState::kIdle;
  }
}

bool OpenAlSoundChannel::SetFilter(std::int32_t kind, float value) {
  if (!device_.HasFilters()) return false;
  if (kind == 0 || kind == 1) {
    if (filter_ == 0) alGenFilters(1, &filter_);
    const float corner = std::max(value, 1.0f);
    if (kind == 0) {
      alFilteri(filter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
      // A corner of 1000 gives a ratio of 5 and a high-frequency gain of about 0.196.
      alFilterf(filter_, AL_LOWPASS_GAINHF, FirstOrderLevel(kLowPassReference / corner));
    } else {
      alFilteri(filter_, AL_FILTER_TYPE, AL_FILTER_HIGHPASS);
      alFilterf(filter_, AL_HIGHPASS_GAINLF, FirstOrderLevel(corner / kHighPassReference));
    }
    // A source copies the filter's settings when it is attached, so each change has to be attached
    // again.
    for (ALuint source : sources_) alSourcei(source, AL_DIRECT_FILTER, static_cast<ALint>(filter_));
    return true;
  }
  if (kind == 2) {
    // The smoothest resampler the mixer has.
    const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    for (ALuint source : sources_) alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, std::max(count - 1, 0));
    return true;
  }
  if (kind == 3) {
    if (effect_ == 0) alGenEffects(1, &effect_);
    if (effectSlot_ == 0) alGenAuxiliaryEffectSlots(1, &effectSlot_);
    alEffecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    alEffectf(effect_, AL_REVERB_DECAY_TIME, std::clamp(value, AL_REVERB_MIN_DECAY_TIME, AL_REVERB_MAX_DECAY_TIME));
    // The slot likewise copies the effect, so it is loaded after the decay time is set.
    alAuxiliaryEffectSloti(effectSlot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
    for (ALuint source : sources_) {
      alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(effectSlot_), 0, AL_FILTER_NULL);
    }
    return true;
  }
  if (filter_ != 0) {
    for (ALuint source : sources_) alSourcei(source, AL_DIRECT_FILTER, AL_FILTER_NULL);
  }
  return kind == -1;
}

}  // namespace platform
