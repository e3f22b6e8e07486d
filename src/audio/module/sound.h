#pragma once
// What the rest of the program hears through: owns the mixer for the run,
// drives the music (playlist, fades), fires the event and pit-monitor
// sounds, runs the track's ambience and keeps numbered samples for callers.
// With "+nosound" or no mixer at all it quietly ignores every call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/services/audio.h"
#include "audio/commentary/commmain.h"
#include "audio/layer/soundsystem.h"
#include "audio/module/ambience.h"
#include "audio/module/moviesound.h"
#include "audio/module/soundhandles.h"
#include "platform/soundoutput.h"

class SoundStream;

class Sound final : public SoundService {
 public:
  static constexpr std::int32_t kEventSounds = 10;
  enum Fade : std::int32_t { kNoFade = 0, kFadingIn = 1, kFadingOut = 2 };

  Sound();
  ~Sound() override;

  int Enter() override;
  int Setup() override;
  int Init() override;
  int Restart() override;
  void Update() override;
  void Post() override;
  void Exit() override;
  void ParseCommandLine(const char* text) override;

  void PauseAll() override;
  void ResumeAll() override;
  std::int32_t StopAll() override;
  void SetMixerPreference(std::int32_t flag) override;
  void SetTimeScale(float scale) override;
  void SetGainScale(float scale);
  void SetMusicVolume(float volume) override;

  void StartMusic() override;
  void StopMusic() override;
  void UpdateMusic(float seconds) override;
  void FadeInMusic(float seconds) override;
  void FadeOutMusic(float seconds) override;
  bool MusicPlaying() const override;
  void PauseMusic(bool pause) override;

  void PlayEventSound(std::int32_t index, float volume) override;
  void PlayEvent(const char* name) override;
  void OnLapCompleted(const CompletedLap& lap) override;
  void PlayRandomThunder(float volume) override;
  void TriggerPitHorn(const float* carPosition) override;

  std::int32_t CreateSample(const char* fileName, float gain, std::int32_t loopMode) override;
  void PlaySample(std::int32_t sample, const float (&position)[3], float gain) override;
  void StopSample(std::int32_t sample) override;
  void DestroySample(std::int32_t sample) override;
  const char* SoundFolder() const override;
  void SetSoundFolder(const char* folder) override;
  std::int32_t CreateInstance(const char* path, bool looping, std::int32_t flags) override;
  void SetAttenuation(std::int32_t instance, float inverseRange, float ambient, float shape) override;
  void PlayInstance(std::int32_t instance, std::int32_t priority, const float (&position)[3],
                    const float (&velocity)[3], float gain, float pitch) override;
  bool IsLooping(std::int32_t instance) const override;
  void StreamVideoSound(std::intptr_t soundHandle, const std::int16_t* samples, std::int32_t frames,
                        std::int32_t channels, std::int32_t sampleRate, std::int32_t volume) override;

  // Where the mix goes (the sound card by default); set before Enter.
  void SetOutput(platform::SoundOutput output) { system_.SetOutput(output); }
  // The running sound system; null while sound is off.
  SoundSystem* System() const { return soundSystem_; }
  const std::vector<std::string>& Playlist() const { return playlist_; }
  std::int32_t PlaylistCursor() const { return cursor_; }
  SoundStream* MusicStream() const { return music_.get(); }
  SoundStream* EventStream() const { return event_.get(); }
  SoundStream* PitStream() const { return pit_.get(); }
  float MusicVolume() const;

  Ambience ambience;
  // The race commentary and the spotter, loaded for each session.
  CommMain commentary;
  bool noSound = false;
  bool musicEnabled = false;
  std::int32_t fade = kNoFade;
  float fadeRate = 100.0f;

 private:
  void Traced(const char* step) const;
  void CreateSoundSystem();
  void StartSoundSystem();
  void DestroySoundSystem();
  void BuildPlaylist();
  void OpenPitStream();
  void UpdatePitSounds();
  void StopPitSounds();
  bool WorldAudible() const;
  void PlaceListener();
  static float SettingMusicVolume();

  SoundSystem system_;
  SoundSystem* soundSystem_ = nullptr;
  std::unique_ptr<SoundStream> music_;
  std::unique_ptr<SoundStream> event_;
  std::unique_ptr<SoundStream> pit_;
  std::vector<std::string> playlist_;
  std::int32_t cursor_ = -1;
  SoundHandles handles_;
  MovieSound movie_;
};
