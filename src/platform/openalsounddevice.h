#pragma once
// The mixer on an OpenAL Soft loopback device (see sounddevice.h).
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/openal.h"
#include "platform/sounddevice.h"

namespace platform {

class OpenAlStreamChannel;

class OpenAlSoundDevice : public SoundDevice {
 public:
  // Null, with the reason, when the loopback device cannot be opened.
  static std::unique_ptr<OpenAlSoundDevice> Create(std::int32_t rate, SoundOutput output, std::string* problem);
  ~OpenAlSoundDevice() override;

  std::int32_t Rate() const override { return rate_; }
  SoundOutput Output() const override { return output_; }
  std::unique_ptr<SoundClip> CreateClip(const SoundPcm& pcm) override;
  std::unique_ptr<SoundChannel> CreateChannel() override;
  std::unique_ptr<SoundStreamChannel> CreateStreamChannel() override;
  void BeginChanges() override;
  void EndChanges() override;
  void Render(float* out, std::int32_t frames) override;
  void SetCaptureSink(CaptureSink sink, bool silent) override;
  bool HasFilters() const override { return hasFilters_; }

  void Register(OpenAlStreamChannel* channel);
  // Returns once no service pass uses the channel any more.
  void Unregister(OpenAlStreamChannel* channel);

 private:
  OpenAlSoundDevice() = default;
  bool OpenLoopback(std::int32_t rate, std::string* problem);
  // The sound card, else the null output; starts the service thread.
  void StartOutput(SoundOutput wanted);
  void ServiceStreams();
  void RenderBlock(float* out, std::int32_t frames);
  void RunService();
  // Feeds one rendered block to the sound card's source; false when it is full.
  bool FeedCard(const std::vector<float>& block);

  std::int32_t rate_ = 0;
  SoundOutput output_ = SoundOutput::kOnDemand;
  bool hasFilters_ = false;
  ALCdevice* loopback_ = nullptr;
  ALCcontext* context_ = nullptr;
  ALCdevice* card_ = nullptr;
  ALCcontext* cardContext_ = nullptr;
  ALuint cardSource_ = 0;
  std::vector<ALuint> cardSpare_;

  // Rendering, from one thread at a time.
  std::mutex renderLock_;
  // The stream voices and the service pass over them (notices included).
  std::mutex serviceLock_;
  std::vector<OpenAlStreamChannel*> streams_;
  std::mutex captureLock_;
  CaptureSink capture_;
  bool silent_ = false;
  std::vector<std::int16_t> captured_;

  std::atomic<bool> stop_{false};
  std::thread service_;
};

}  // namespace platform
