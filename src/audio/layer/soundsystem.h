#pragma once
// The one sound system: the mixer, the voice pool, the listener, the folders
// and archives sound files are found in, and the output capture. It works
// out every voice's gain, pan and rate itself; the mixer only applies them.
// A missing mixer leaves it silent (Startup answers 1), never stops the
// program.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/layer/soundlocation.h"
#include "audio/layer/soundsample.h"
#include "audio/layer/soundstream.h"
#include "audio/layer/soundsysteminterface.h"
#include "audio/layer/soundvoice.h"
#include "foundation/base/random.h"
#include "platform/soundoutput.h"

namespace platform {
class SoundDevice;
}
class SoundMasFile;
struct SoundData;

class SoundSystem : public SoundSystemInterface {
 public:
  SoundSystem();
  ~SoundSystem() override;
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  std::int32_t Startup(void* window) override;
  void Update() override;
  void Shutdown() override;
  void StopAll() override;
  void PauseAll() override;
  void ResumeAll() override;
  void SetListener(const Vector3& position, const Vector3& orientation) override;
  void SetListenerMoving(const Vector3& position, const Vector3& orientation, const Vector3& velocity) override;
  void GetListenerPosition(float& x, float& y, float& z) const override;
  void SetEnvironment(std::int32_t enabled, float a, float b) override;
  void SetMasterVolume(float volume) override;
  float GetMasterVolume() const override { return masterVolume; }
  void SetVoiceCount(std::int32_t count) override;
  void SetQuality(std::int32_t q) override { quality = q; }
  // Stored only: the mixer has no such preference.
  void SetMixerPreference(std::int32_t flag) override;
  std::int32_t GetQuality() const override { return quality; }
  bool AddSearchFolder(const char* path) override;
  void RemoveSearchFolder(const char* path) override;
  bool AddMasFile(const char* path) override;
  void RemoveMasFile(const char* name) override;
  void SetTimeScale(float scale) override;
  void SetGainScale(float scale) override { gainScale = scale; }
  void SetSpeedOfSound(float metresPerSecond) override { speedOfSound = metresPerSecond; }
  SoundSample* CreateSample(const NamedValue* descriptor, std::int32_t looping, std::int32_t flags) override;
  SoundStream* CreateStream() override;
  bool IsLiveSample(const SoundSampleInterface* sample) const override;
  bool StartCapture(SoundCaptureBuffer* buffer, std::int32_t sampleCount, std::int32_t silent) override;
  void StopCapture() override;

  // Where the mix goes from the next Startup (the sound card by default).
  void SetOutput(platform::SoundOutput output) { output_ = output; }
  platform::SoundOutput Output() const { return output_; }
  // With the on-demand output: renders frames of interleaved stereo floats
  // (-1..1) of the mix; false when there is no such mix.
  bool RenderMix(float* out, std::int32_t frames);
  // The mix rate after Startup (0 before).
  std::int32_t MixRate() const;

  // Finds a sound file: an entry of an open archive (binary search, case
  // ignored), else a file inside a search folder. Names that would leave
  // their folder are refused.
  bool ResolveFile(const std::string& name, SoundLocation& out) const;
  // The file's bytes, read only within its archive entry; false when missing.
  bool ReadFile(const SoundLocation& location, std::vector<std::uint8_t>& out) const;
  // Both at once, safe from the mixer's thread (streams open their next
  // file there) while the main thread changes folders and archives.
  bool ReadSoundFile(const std::string& name, std::vector<std::uint8_t>& out) const;
  // The shared decoded sound of a file (".wav" added when the name has none),
  // counted once more; null when no folder or archive holds a readable one.
  SoundData* LoadSoundData(const std::string& name);
  void ReleaseSoundData(SoundData* data);

  // Called by samples and streams as they come and go.
  void Unlink(SoundSample* sample);
  void Unlink(SoundStream* stream);
  // A voice for a sound of priority p at distance d and weight w (volume x
  // play volume): a free one, a finished one when immediate, else the least
  // important voice less important than the sound; null when none is.
  SoundVoice* AllocateVoice(std::int32_t priority, float distance, float weight, bool immediate);

  platform::SoundDevice* Device() const { return device_.get(); }
  const std::vector<SoundVoice>& Voices() const { return voices_; }

  // Fields read by samples and streams (and set directly where noted).
  bool muted = false;  // the replay studio mutes every 3-D update directly
  float masterVolume = 0.0f;
  std::int32_t quality = 2;
  Vector3 listenerPosition;
  Vector3 listenerOrientation;
  Vector3 listenerRight;
  Vector3 listenerVelocity;
  bool started = false;
  float timeScale = 1.0f;
  float gainScale = 1.0f;
  float environment[3] = {0.0f, 0.0f, 0.0f};
  float speedOfSound = 330.0f;
  std::int32_t mixerPreference = 0;
  // Start positions of samples that begin somewhere random: the layer's own
  // draws, so sound never moves the race's random sequence.
  Random random;

 private:
  struct Capture;
  bool ResolveUnlocked(const std::string& name, SoundLocation& out) const;
  bool ReadUnlocked(const SoundLocation& location, std::vector<std::uint8_t>& out) const;

  platform::SoundOutput output_ = platform::SoundOutput::kDevice;
  std::unique_ptr<platform::SoundDevice> device_;
  std::vector<SoundSample*> samples_;
  std::vector<SoundStream*> streams_;
  // Guards the folders and archives (and reads through the archives).
  mutable std::mutex filesLock_;
  std::vector<std::string> searchFolders_;
  std::vector<std::unique_ptr<SoundMasFile>> archives_;
  std::vector<SoundVoice> voices_;
  std::unique_ptr<Capture> capture_;
};
