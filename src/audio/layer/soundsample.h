#pragma once
// A sound file held in memory and played on a voice of the system's pool,
// placed in the world: its gain falls off with distance, its pan follows the
// listener's heading, its pitch follows Doppler. Flags: bit 0 no Doppler,
// bit 3 no distance fall-off, bits 2 and 3 centred, bit 4 starts somewhere
// random.
#include <cstdint>

#include "audio/layer/soundsampleinterface.h"

class SoundSystem;
struct SoundData;
struct SoundVoice;

class SoundSample : public SoundSampleInterface {
 public:
  static constexpr std::int32_t kNoDoppler = 1;
  static constexpr std::int32_t kCentred = 4;
  static constexpr std::int32_t kNoDistance = 8;
  static constexpr std::int32_t kRandomStart = 16;

  SoundSample(SoundSystem* owner, const std::string& fileName, float fileVolume, std::int32_t loop,
              std::int32_t sampleFlags);
  ~SoundSample() override;
  SoundSample(const SoundSample&) = delete;
  SoundSample& operator=(const SoundSample&) = delete;

  std::int32_t Play(std::int32_t priority, const Vector3& position, const Vector3& velocity, float volume, float pitch,
                    bool immediate) override;
  void End() override;
  void Stop() override;
  void Resume() override;
  std::int32_t Load() override;
  void Release() override;
  std::int32_t Status() const override;
  std::int32_t SetFilter(std::int32_t kind, float value) override;

  // Gain over distance: full up to ambient metres, then falling over range
  // with the given shape (0 inverse distance, 1 inverse cube).
  void SetDistanceModel(float range, float shape, float ambient);
  // The distance factor at d metres (1 up to the ambient distance).
  float DistanceFactor(float distance) const;
  // Gain, pan and rate from the listener and the pitch Play was given.
  void Update3D();

  std::int32_t looping = 0;
  std::int32_t flags = 0;
  float inverseRange = 0.01f;
  float offset = 0.975f;
  float shape = 0.5f;
  Vector3 position;
  Vector3 velocity;
  float playVolume = 0.0f;
  float volume = 1.0f;
  float baseRate = 44100.0f;
  float pitch = 1.0f;  // as given to Play; Doppler never changes it
  float length = 0.0f;
  float inverseSpeedOfSound = 1.0f / 330.0f;
  SoundSystem* system = nullptr;
  SoundVoice* voice = nullptr;
  SoundData* data = nullptr;
  std::int32_t filterKind = -1;
  float filterValue = 0.0f;

  // What the last 3-D update gave the voice (for tests and the bench).
  float leftLevel = 0.0f;
  float rightLevel = 0.0f;
  std::int32_t playbackRate = 0;

 private:
  void ApplyFilter();
};
