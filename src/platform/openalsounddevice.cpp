#include "platform/openalsounddevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/openalsoundchannel.h"
#include "platform/openalsoundclip.h"
#include "platform/openalstreamchannel.h"
#include "platform/quietsoundprobe.h"
#include "platform/soundpcm.h"

namespace platform {
namespace {

// Frames rendered between two service passes: stream voices are topped up
// and their notices run at least this often.
constexpr std::int32_t kServiceFrames = 256;
// Frames of one block handed to the output.
constexpr std::int32_t kBlockFrames = 1024;
constexpr int kCardBuffers = 4;

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::Open(std::int32_t rate, SoundOutput output, std::string* problem) {
  // Tests stand in for a machine whose sound library does not start.
  if (const char* hide = std::getenv("VELORA_HIDE_SOUND_DEVICE"); hide != nullptr && std::strcmp(hide, "1") == 0) {
    if (problem != nullptr) *problem = "the mixer is hidden (VELORA_HIDE_SOUND_DEVICE=1)";
    return nullptr;
  }
  // Without a sound card to feed, the library need not probe the sound
  // servers and cards at all (it does so once, at its first call, starting
  // their threads): its null back end is enough. A setting the user made
  // stays.
  if (output != SoundOutput::kDevice) setenv("ALSOFT_DRIVERS", "null", 0);
  // The library's own notes stay off the standard error (a machine without a
  // sound card gets the null output and one line in our trace, not a page of
  // errors); a level the user set stays too.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  return OpenAlSoundDevice::Create(rate, output, problem);
}

std::unique_ptr<OpenAlSoundDevice> OpenAlSoundDevice::Create(std::int32_t rate, SoundOutput output,
                                                             std::string* problem) {
  std::unique_ptr<OpenAlSoundDevice> device(new OpenAlSoundDevice());
  if (!device->OpenLoopback(rate, problem)) return nullptr;
  if (output != SoundOutput::kOnDemand) device->StartOutput(output);
  return device;
}

bool OpenAlSoundDevice::OpenLoopback(std::int32_t rate, std::string* problem) {
  auto fail = [&](const char* reason) {
    if (problem != nullptr) *problem = reason;
    return false;
  };
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return fail("OpenAL has no loopback device");
  loopback_ = alcLoopbackOpenDeviceSOFT(nullptr);
  if (loopback_ == nullptr) return fail("the OpenAL loopback device did not open");
  if (alcIsRenderFormatSupportedSOFT(loopback_, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
    return fail("OpenAL cannot mix at this rate");
  }
  // Exact levels: no limiter, no head-related filtering, sources enough
  // for every voice's two sides.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, rate, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, ALC_HRTF_SOFT, ALC_FALSE,
                               ALC_MONO_SOURCES, 0, ALC_STEREO_SOURCES, 255, 0};
  context_ = alcCreateContext(loopback_, attributes);
  if (context_ == nullptr || alcMakeContextCurrent(context_) != ALC_TRUE) return fail("no OpenAL context");
  if (alIsExtensionPresent("AL_SOFT_direct_channels") != AL_TRUE) return fail("OpenAL has no direct channels");
  rate_ = rate;
  alDistanceModel(AL_NONE);
  alListenerf(AL_GAIN, 1.0f);
  hasFilters_ = alcIsExtensionPresent(loopback_, "ALC_EXT_EFX") == ALC_TRUE;
  return true;
}

void OpenAlSoundDevice::StartOutput(SoundOutput wanted) {
  output_ = SoundOutput::kNull;
  if (wanted == SoundOutput::kDevice && alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context") == ALC_TRUE) {
    {
      const QuietSoundProbe quiet;
      card_ = alcOpenDevice(nullptr);
    }
    const ALCint attributes[] = {ALC_FREQUENCY, rate_, 0};
    if (card_ != nullptr) cardContext_ = alcCreateContext(card_, attributes);
    if (cardContext_ != nullptr) {
      output_ = SoundOutput::kDevice;
    } else if (card_ != nullptr) {
      alcCloseDevice(card_);
      card_ = nullptr;
    }
  }
  service_ = std::thread([this] { RunService(); });
}

OpenAlSoundDevice::~OpenAlSoundDevice() {
  stop_ = true;
  if (service_.joinable()) service_.join();
  if (cardContext_ != nullptr) {
    alcSetThreadContext(cardContext_);
    if (cardSource_ != 0) alDeleteSources(1, &cardSource_);
    if (!cardSpare_.empty()) alDeleteBuffers(static_cast<ALsizei>(cardSpare_.size()), cardSpare_.data());
    alcSetThreadContext(nullptr);
    alcDestroyContext(cardContext_);
  }
  if (card_ != nullptr) alcCloseDevice(card_);
  if (context_ != nullptr) {
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (loopback_ != nullptr) alcCloseDevice(loopback_);
}

std::unique_ptr<SoundClip> OpenAlSoundDevice::CreateClip(const SoundPcm& pcm) {
  const std::int64_t frames = pcm.Frames();
  if ((pcm.channels != 1 && pcm.channels != 2) || frames <= 0 || pcm.rate <= 0) return nullptr;
  alGetError();  // forget any earlier error: only this upload's counts
  auto clip = std::make_unique<OpenAlSoundClip>();
  clip->rate = pcm.rate;
  clip->channels = pcm.channels;
  clip->frames = frames;
  std::vector<std::int16_t> side(static_cast<std::size_t>(frames) * 2, 0);
  alGenBuffers(2, clip->buffers);
  for (int s = 0; s < 2; ++s) {
    const int from = std::min(s, pcm.channels - 1);
    for (std::int64_t i = 0; i < frames; ++i) {
      side[i * 2 + s] = pcm.samples[i * pcm.channels + from];
      side[i * 2 + (1 - s)] = 0;
    }
    alBufferData(clip->buffers[s], AL_FORMAT_STEREO16, side.data(), static_cast<ALsizei>(side.size() * sizeof(std::int16_t)),
                 pcm.rate);
  }
  if (alGetError() != AL_NO_ERROR) return nullptr;
  return clip;
}

std::unique_ptr<SoundChannel> OpenAlSoundDevice::CreateChannel() { return std::make_unique<OpenAlSoundChannel>(*this); }

std::unique_ptr<SoundStreamChannel> OpenAlSoundDevice::CreateStreamChannel() {
  return std::make_unique<OpenAlStreamChannel>(*this);
}

void OpenAlSoundDevice::BeginChanges() { alDeferUpdatesSOFT(); }
void OpenAlSoundDevice::EndChanges() { alProcessUpdatesSOFT(); }

void OpenAlSoundDevice::Register(OpenAlStreamChannel* channel) {
  std::lock_guard<std::mutex> hold(serviceLock_);
  streams_.push_back(channel);
}

void OpenAlSoundDevice::Unregister(OpenAlStreamChannel* channel) {
  std::lock_guard<std::mutex> hold(serviceLock_);
  streams_.erase(std::remove(streams_.begin(), streams_.end(), channel), streams_.end());
}

void OpenAlSoundDevice::ServiceStreams() {
  std::lock_guard<std::mutex> hold(serviceLock_);
  std::vector<OpenAlStreamChannel*> ended;
  for (OpenAlStreamChannel* channel : streams_) {
    if (channel->TopUp()) ended.push_back(channel);
  }
  // A notice opens the next file, which may be empty or end at once; each
  // round drops a file from a queue of at most a few, so this ends.
  while (!ended.empty()) {
    std::vector<OpenAlStreamChannel*> again;
    for (OpenAlStreamChannel* channel : ended) {
      channel->Notify();
      if (channel->TopUp()) again.push_back(channel);
    }
    ended.swap(again);
  }
}

void OpenAlSoundDevice::RenderBlock(float* out, std::int32_t frames) {
  std::lock_guard<std::mutex> hold(renderLock_);
  for (std::int32_t done = 0; done < frames;) {
    const std::int32_t step = std::min(kServiceFrames, frames - done);
    ServiceStreams();
    alcRenderSamplesSOFT(loopback_, out + static_cast<std::ptrdiff_t>(done) * 2, step);
    done += step;
  }
  std::lock_guard<std::mutex> captureHold(captureLock_);
  if (!capture_) return;
  captured_.resize(static_cast<std::size_t>(frames) * 2);
  for (std::size_t i = 0; i < captured_.size(); ++i) {
    captured_[i] = static_cast<std::int16_t>(std::lround(std::clamp(out[i], -1.0f, 1.0f) * 32767.0f));
  }
  capture_(captured_.data(), frames);
  if (silent_) std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
}

void OpenAlSoundDevice::Render(float* out, std::int32_t frames) {
  if (out == nullptr || frames <= 0) return;
  RenderBlock(out, frames);
}

void OpenAlSoundDevice::SetCaptureSink(CaptureSink sink, bool silent) {
  std::lock_guard<std::mutex> hold(captureLock_);
  capture_ = std::move(sink);
  silent_ = capture_ ? silent : false;
}

bool OpenAlSoundDevice::FeedCard(const std::vector<float>& block) {
  ALint processed = 0;
  alGetSourcei(cardSource_, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(cardSource_, 1, &buffer);
    cardSpare_.push_back(buffer);
  }
  ALint queued = 0;
  alGetSourcei(cardSource_, AL_BUFFERS_QUEUED, &queued);
  if (queued >= kCardBuffers) return false;
  ALuint buffer = 0;
  if (cardSpare_.empty()) {
    alGenBuffers(1, &buffer);
  } else {
    buffer = cardSpare_.back();
    cardSpare_.pop_back();
  }
  alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, block.data(), static_cast<ALsizei>(block.size() * sizeof(float)), rate_);
  alSourceQueueBuffers(cardSource_, 1, &buffer);
  ALint state = AL_INITIAL;
  alGetSourcei(cardSource_, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alSourcePlay(cardSource_);
  return true;
}

void OpenAlSoundDevice::RunService() {
  using Clock = std::chrono::steady_clock;
  std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * 2);
  const auto blockTime = std::chrono::duration<double>(static_cast<double>(kBlockFrames) / rate_);
  if (cardContext_ != nullptr) {
    alcSetThreadContext(cardContext_);
    alGenSources(1, &cardSource_);
    alSourcei(cardSource_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alcSetThreadContext(nullptr);
  }
  auto due = Clock::now();
  bool rendered = false;
  while (!stop_) {
    if (!rendered) {
      RenderBlock(block.data(), kBlockFrames);
      rendered = true;
    }
    if (cardContext_ != nullptr) {
      alcSetThreadContext(cardContext_);
      const bool taken = FeedCard(block);
      alcSetThreadContext(nullptr);
      if (taken) {
        rendered = false;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      continue;
    }
    // The null output: the mix is dropped at the pace it would be heard.
    due += std::chrono::duration_cast<Clock::duration>(blockTime);
    std::this_thread::sleep_until(due);
    rendered = false;
  }
}

}  // namespace platform
