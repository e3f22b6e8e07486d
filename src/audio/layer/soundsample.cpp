/*
 * Plays one loaded sound through a voice borrowed from the system's pool and works out its level,
 * pan and rate. Load fetches the shared data, Play claims a voice and marks it pending, and
 * Update3D, run at once or by the system's next update, passes the values to the channel and
 * starts it. Sample and voice point at each other, and End clears both links together.
 */
#include "audio/layer/soundsample.h"

#include <algorithm>
#include <cmath>

#include "audio/layer/sounddata.h"
#include "audio/layer/soundsystem.h"
#include "audio/layer/soundvoice.h"
#include "platform/soundchannel.h"
#include "platform/soundclip.h"

namespace {

// A gain below this is taken as silence, and Play then gives up the voice instead of spending it
// on the sound.
constexpr float kQuietest = 1.0f / 512.0f;

bool HasFlags(std::int32_t flags, std::int32_t wanted) { return (flags & wanted) == wanted; }

}  // namespace

SoundSample::SoundSample(SoundSystem* owner, const std::string& fileName, float fileVolume, std::int32_t loop,
                         std::int32_t sampleFlags)
    : looping(loop), flags(sampleFlags), volume(fileVolume), system(owner) {
  name = fileName;
  if (owner != nullptr && owner->speedOfSound != 0.0f) inverseSpeedOfSound = 1.0f / owner->speedOfSound;
}

SoundSample::~SoundSample() { Release(); }

std::int32_t SoundSample::Play(std::int32_t priority, const Vector3& where, const Vector3& speed, float gain,
                               float pitchFactor, bool immediate) {
  pitch = pitchFactor;
  position = where;
  velocity = speed;
  if (gain < kQuietest) gain = 0.0f;
  playVolume = system != nullptr && system->IsEnabled() != 0 ? std::min(1.0f, system->masterVolume * gain) : 0.0f;
  // A missing system also arrives here with volume 0, so the code below can use the pointer
  // unchecked.
  if (playVolume == 0.0f) {
    End();
    return 1;
  }
  const float distance = HasFlags(flags, kNoDistance) ? 0.0f : (position - system->listenerPosition).Length();
  if (voice == nullptr) {
    voice = system->AllocateVoice(priority, distance, volume * playVolume, immediate);
    if (voice == nullptr) return 1;
    voice->owner = this;
    if (voice->channel != nullptr && data != nullptr) {
      voice->channel->SetClip(data->clip.get(), looping != 0);
      ApplyFilter();
    }
  }
  voice->priority = priority;
  voice->distance = distance;
  voice->pending = true;
  if (immediate) {
    Update3D();
    voice->pending = false;
  }
  return 0;
}

void SoundSample::End() {
  if (voice == nullptr) return;
  if (voice->channel != nullptr) voice->channel->End();
  voice->owner = nullptr;
  voice->pending = false;
  voice = nullptr;
}

void SoundSample::Stop() {
  if (voice != nullptr && voice->channel != nullptr) voice->channel->Pause();
}

void SoundSample::Resume() {
  if (voice != nullptr && voice->channel != nullptr) voice->channel->Resume();
}

std::int32_t SoundSample::Load() {
  if (system == nullptr || data != nullptr) return data != nullptr ? 0 : 1;
  data = system->LoadSoundData(name);
  if (data == nullptr) return 1;
  baseRate = static_cast<float>(data->clip->rate);
  length = static_cast<float>(data->clip->Bytes());
  return 0;
}

// The voice ends before the data is let go, because its channel was given the clip. Clearing
// system last makes a second call, such as the destructor's after an explicit Release, stop early.
void SoundSample::Release() {
  End();
  if (system == nullptr) return;
  system->ReleaseSoundData(data);
  data = nullptr;
  system->Unlink(this);
  system = nullptr;
}

std::int32_t SoundSample::Status() const {
  if (voice == nullptr || voice->channel == nullptr) return 2;
  const platform::SoundChannelState state = voice->channel->State();
  if (state != platform::SoundChannelState::kPlaying && state != platform::SoundChannelState::kPaused) return 2;
  return looping != 0 ? 1 : 0;
}

std::int32_t SoundSample::SetFilter(std::int32_t kind, float value) {
  if (kind < 0 || kind > 3) return 0;
  filterKind = kind;
  filterValue = value;
  ApplyFilter();
  return 0;
}

void SoundSample::ApplyFilter() {
  if (voice != nullptr && voice->channel != nullptr && filterKind >= 0) voice->channel->SetFilter(filterKind, filterValue);
}

void SoundSample::SetDistanceModel(float range, float curve, float ambient) {
  inverseRange = range > 0.0f ? 1.0f / range : 1.0f;
  // DistanceFactor's divisor becomes 1 + (distance - ambient) / range, which is 1 at the ambient
  // distance. Range 100 and ambient 2.5 give an offset of 0.975.
  offset = 1.0f - ambient * inverseRange;
  shape = curve;
}

float SoundSample::DistanceFactor(float distance) const {
  const float t = inverseRange * distance + offset;
  if (t < 1.0f) return 1.0f;
  const float g = 1.0f / t;
  // With those figures and shape 0.5, a distance of 102.5 gives t = 2, g = 0.5 and a factor of 0.5
  // + 0.5 * (0.125 - 0.5) = 0.3125.
  return g + shape * (g * g * g - g);
}

void SoundSample::Update3D() {
  if (voice == nullptr) return;
  const Vector3 toSound = position - system->listenerPosition;
  const float distance = toSound.Length();
  // Only a loop that is already running carries on. A one-shot starts over on every call, so the
  // system must update it once per Play and not on every pass.
  const bool needsStart = !(looping != 0 && Status() == 1);
  float gain = 0.0f;
  if (!system->muted) {
    const float level = volume * playVolume;
    gain = HasFlags(flags, kNoDistance) ? level : DistanceFactor(distance) * level * system->gainScale;
  }
  gain = std::min(gain, 1.0f);
  const Vector3 direction = distance > 0.0f ? toSound * (1.0f / distance) : toSound;
  // Doppler from the pitch Play was given, never from the last update's.
  float heard = pitch;
  if (looping != 0 && !needsStart && (flags & kNoDoppler) == 0) {
    const float a = (velocity - system->listenerVelocity).Dot(direction) * inverseSpeedOfSound;
    // A source receding at a tenth of the speed of sound has a = 0.1 and is heard at sqrt(0.9 /
    // 1.1), about 0.905 of its pitch.
    heard = std::clamp(pitch * std::sqrt((1.0f - a) / std::max(1.0f + a, 0.001f)), 1.0f / 64.0f, 64.0f);
  }
  // Centring needs both flag bits. Otherwise the 0.6 keeps pan between 0.2 and 0.8, so a sound
  // fully to one side still reaches the other channel.
  const float pan = HasFlags(flags, kCentred | kNoDistance) ? 0.5f : (system->listenerRight.Dot(direction) * 0.6f + 1.0f) * 0.5f;
  leftLevel = gain * (1.0f - pan);
  rightLevel = gain * pan;
  playbackRate = static_cast<std::int32_t>(std::lround(heard * baseRate * system->timeScale));
  platform::SoundChannel* channel = voice->channel.get();
  if (channel == nullptr) return;
  channel->SetLevels(leftLevel, rightLevel);
  channel->SetPlaybackRate(playbackRate);
  if (!needsStart) return;
  std::int64_t frame = 0;
  if ((flags & kRandomStart) != 0 && data != nullptr) {
    frame = static_cast<std::int64_t>(system->random.NextUnit() * static_cast<float>(data->clip->frames));
    // Float rounding can reach the frame count itself, so the start is held to the last frame, or
    // to 0 for an empty clip.
    frame = std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(data->clip->frames - 1, 0));
  }
  channel->Start(frame);
}
