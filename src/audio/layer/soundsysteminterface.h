#pragma once
// The sound system as its users see it, operations in their fixed order.
// Samples and streams it creates belong to the caller (delete them); 0 is
// success and 1 failure where an operation answers with a number.
#include <cstdint>

#include "foundation/math/vector3.h"

class SoundCaptureBuffer;
class SoundSampleInterface;
class SoundStreamInterface;
struct NamedValue;

class SoundSystemInterface {
 public:
  virtual ~SoundSystemInterface() = default;
  virtual std::int32_t Startup(void* window) = 0;
  virtual void Update() = 0;
  virtual void Shutdown() = 0;
  virtual void StopAll() = 0;
  virtual void PauseAll() = 0;
  virtual void ResumeAll() = 0;
  // Orientation holds angles; the second is the heading.
  virtual void SetListener(const Vector3& position, const Vector3& orientation) = 0;
  virtual void SetListenerMoving(const Vector3& position, const Vector3& orientation, const Vector3& velocity) = 0;
  virtual void GetListenerPosition(float& x, float& y, float& z) const = 0;
  virtual void SetEnvironment(std::int32_t enabled, float a, float b) = 0;
  virtual void SetMasterVolume(float volume) = 0;
  virtual float GetMasterVolume() const = 0;
  virtual void SetVoiceCount(std::int32_t count) = 0;
  virtual void SetQuality(std::int32_t quality) = 0;
  virtual void SetMixerPreference(std::int32_t flag) = 0;
  virtual std::int32_t GetQuality() const = 0;
  virtual bool AddSearchFolder(const char* path) = 0;
  virtual void RemoveSearchFolder(const char* path) = 0;
  virtual bool AddMasFile(const char* path) = 0;
  virtual void RemoveMasFile(const char* name) = 0;
  virtual void SetTimeScale(float /*scale*/) {}
  virtual void SetGainScale(float /*scale*/) {}
  virtual void SetSpeedOfSound(float /*metresPerSecond*/) {}
  virtual void SetEnabled(std::int32_t flag) { enabled = flag; }
  virtual std::int32_t IsEnabled() const { return enabled; }
  // Null when not started or without a descriptor; call Load next.
  virtual SoundSampleInterface* CreateSample(const NamedValue* descriptor, std::int32_t looping,
                                             std::int32_t flags) = 0;
  // Null when not started.
  virtual SoundStreamInterface* CreateStream() = 0;
  virtual bool IsLiveSample(const SoundSampleInterface* sample) const = 0;
  // Appends the rendered mix to the buffer until StopCapture; silent keeps
  // the output quiet meanwhile. False when there is no mix to capture.
  virtual bool StartCapture(SoundCaptureBuffer* buffer, std::int32_t sampleCount, std::int32_t silent) = 0;
  virtual void StopCapture() = 0;

  std::int32_t enabled = 0;
};
