#pragma once
// What the program entry, the shell and the life cycle ask of the sound module.
#include <cstdint>

#include "app/gamemodule.h"

// A lap just completed, as the lap rules tell the commentary of it.
struct CompletedLap {
  bool playerSlot = false;    // the car is the player's own
  bool yellowActive = false;  // race control's full-course yellow state is not 0
  bool finished = false;      // the car's finished flag
  float lapTime = 0.0f;       // the completed lap's time; 0 or less when none
};

class SoundService : public GameModule {
 public:
  SoundService() : GameModule("Sound") {}
  using GameModule::GameModule;
  virtual void Update() {}
  virtual void ParseCommandLine(const char* /*text*/) {}
  virtual void PauseAll() {}
  virtual void ResumeAll() {}
  // The rate the world's sounds play at (replays played slower or faster).
  virtual void SetTimeScale(float /*scale*/) {}

  // Music, as the automatic start's demonstration drives it.
  // One music step: fades the volume and moves on through the playlist;
  // seconds of 0 or less step by the video manager's frame time.
  virtual void UpdateMusic(float /*seconds*/) {}
  // Creates the music stream when needed and plays it at the music volume.
  virtual void StartMusic() {}
  virtual void FadeInMusic(float /*seconds*/) {}
  virtual void StopMusic() {}
  virtual void FadeOutMusic(float /*seconds*/) {}
  // Stops every sound and stream; 0 without sound.
  virtual std::int32_t StopAll() { return 0; }
  // The music stream's volume (the profile's "Music Volume" as loaded or set).
  virtual void SetMusicVolume(float /*volume*/) {}
  // One of the ten event sounds (0..9) at a volume; a new one cuts off the last.
  virtual void PlayEventSound(std::int32_t /*index*/, float /*volume*/) {}
  // Music playing now; pausing it and resuming where it stopped.
  virtual bool MusicPlaying() const { return false; }
  virtual void PauseMusic(bool /*pause*/) {}
  // The mixer's preference (0 normal).
  virtual void SetMixerPreference(std::int32_t /*preference*/) {}
  // Announcements by event name ("GreenFlag", "Caution", ...), heard as
  // the commentary script says.
  virtual void PlayEvent(const char* /*name*/) {}
  // Every completed lap of every car; the commentary may call the player's
  // lap time.
  virtual void OnLapCompleted(const CompletedLap& /*lap*/) {}
  // Positioned samples: a handle (0 when sound is off or the file cannot be
  // read), played at a world position with a gain, stopped and destroyed.
  virtual std::int32_t CreateSample(const char* /*fileName*/, float /*gain*/, std::int32_t /*loopMode*/) {
    return 0;
  }
  virtual void PlaySample(std::int32_t /*sample*/, const float (&/*position*/)[3], float /*gain*/) {}
  virtual void StopSample(std::int32_t /*sample*/) {}
  virtual void DestroySample(std::int32_t /*sample*/) {}
  // The folder sample names are relative to.
  virtual const char* SoundFolder() const { return ""; }

  // The cars' sound instances: made from a sample (looping or once) with
  // flags, given their distance behaviour (1/range, 1 - ambient/range and
  // shape), played with a priority (0..3), world position and velocity, gain
  // and pitch, stopped, asked whether they still loop, and destroyed with
  // DestroySample.
  virtual void SetSoundFolder(const char* /*folder*/) {}
  virtual std::int32_t CreateInstance(const char* /*path*/, bool /*looping*/, std::int32_t /*flags*/) { return 0; }
  virtual void SetAttenuation(std::int32_t /*instance*/, float /*inverseRange*/, float /*ambient*/,
                              float /*shape*/) {}
  virtual void PlayInstance(std::int32_t /*instance*/, std::int32_t /*priority*/, const float (&/*position*/)[3],
                            const float (&/*velocity*/)[3], float /*gain*/, float /*pitch*/) {}
  virtual bool IsLooping(std::int32_t /*instance*/) const { return false; }

  // The movies' sound stream: interleaved 16-bit samples (frames x channels)
  // at sampleRate for the sound handle the movie was opened with, at a
  // volume of 0 .. 0x8000. The plain form plays nothing; it keeps what it
  // was handed in videoSound.
  struct VideoSoundRecord {
    std::intptr_t soundHandle = 0;
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
    std::int32_t volume = 0;
    std::int64_t frames = 0;  // all blocks together
  };
  virtual void StreamVideoSound(std::intptr_t soundHandle, const std::int16_t* /*samples*/, std::int32_t frames,
                                std::int32_t channels, std::int32_t sampleRate, std::int32_t volume) {
    videoSound.soundHandle = soundHandle;
    videoSound.channels = channels;
    videoSound.sampleRate = sampleRate;
    videoSound.volume = volume;
    videoSound.frames += frames;
  }
  VideoSoundRecord videoSound;

  // The session time of the last pit-entry record (class 2, type 2), sent
  // or received; the pit-entry trigger spaces its records by it. Plain: kept
  // here, none yet at start.
  virtual float LastPitEntryTime() const { return lastPitEntryTime_; }
  virtual void SetLastPitEntryTime(float time) { lastPitEntryTime_ = time; }

  // The track's ambience: a thunder clap at a volume (0..1) and the pit
  // lane's horn, sounded by the horn nearest the car that touched the pit
  // entry (its world position; null when unknown). Plain: silent.
  virtual void PlayRandomThunder(float /*volume*/) {}
  virtual void TriggerPitHorn(const float* /*carPosition*/) {}

 private:
  float lastPitEntryTime_ = -1.0e30f;
};

// Voice chat's decoder warp factor as the session's "/set warp" gives it.
// The plain form keeps the last factor, so voice chat can take it up when it
// starts.
class VoiceChatWarp : public RootBase {
 public:
  virtual void SetWarpFactor(float factor) {
    factor_ = factor;
    given_ = true;
  }
  // Whether a factor was given, and the last one.
  virtual bool HasWarpFactor() const { return given_; }
  virtual float WarpFactor() const { return factor_; }

 private:
  float factor_ = 0.0f;
  bool given_ = false;
};
