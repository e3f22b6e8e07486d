/*
 * Runs the game's sound through its life cycle: Enter starts the sound system and lists the music,
 * Init loads what a session needs, Update drives it each frame, Post undoes Init and Exit undoes
 * Enter. The pointer soundSystem_ doubles as the on switch: it points at the member system_ while
 * sound works and is null otherwise, so the wrappers test it and do nothing in silence. Music,
 * event and pit sounds each have a stream of their own, while samples that other code asks for are
 * held in handles_ and known outside by number.
 */
#include "audio/module/sound.h"

#include <algorithm>
#include <cstdio>

#include "app/config.h"
#include "app/game.h"
#include "app/osman.h"
#include "app/services/camera.h"
#include "app/services/menus.h"
#include "app/services/scene.h"
#include "audio/layer/namedvalue.h"
#include "audio/layer/soundsample.h"
#include "audio/layer/soundstream.h"
#include "audio/module/soundrandom.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/filefinder.h"
#include "foundation/text/textutil.h"
#include "platform/sounddevice.h"
#include "profile/playerfile/playerfileitems.h"

namespace {

// The position in this table is the index PlayEventSound takes, so the order must stay as it is.
constexpr const char* kEventSoundFiles[Sound::kEventSounds] = {
    "options\\welcome.wav",       "options\\playerJoined.wav", "options\\playerLeft.wav", "Secondary\\Horn.wav",
    "options\\chatMessageIn.wav", "ambient\\thunder_1.wav",    "ambient\\thunder_2.wav",  "ambient\\thunder_3.wav",
    "click.wav",                  "CoinDrop.wav"};
// Joined straight onto config.SoundDir, as the event files are, so that setting must end in its
// own separator.
constexpr const char* kPitSoundFile = "Pit\\pitSounds.mp3";
// The trackside emitters hear only instances of this group while sound is on.
constexpr std::uint32_t kSoundGroupBit = 0x20;

const PlayerFileItems& Items() { return Linked<PlayerFileItems>(); }

// The folder text without its closing backslash, as the file finder takes it.
std::string SearchFolder(const std::string& folder) {
  std::string out = folder;
  while (!out.empty() && (out.back() == '\\' || out.back() == '/')) out.pop_back();
  return out;
}

Vector3 ToVector(const float (&v)[3]) { return Vector3{v[0], v[1], v[2]}; }

}  // namespace

Sound::Sound() : SoundService("Sound") {}

Sound::~Sound() {
  playlist_.clear();
  DestroySoundSystem();
}

void Sound::Traced(const char* step) const { TRACE(2, "Entered Sound::%s()", step); }

float Sound::SettingMusicVolume() { return Items().musicVolume.value; }

// The volume the stream has now, which differs from the setting during a fade; 0 without a stream.
float Sound::MusicVolume() const { return music_ != nullptr ? music_->volume : 0.0f; }

void Sound::ParseCommandLine(const char* text) {
  // Enter reads this flag, so the command line has to be parsed before it.
  if (text != nullptr && StrIStr(text, "+nosound") != nullptr) noSound = true;
}

// ----- life cycle -----

int Sound::Enter() {
  Traced("Enter");
  CreateSoundSystem();
  // A failed start is not a failed Enter: the pointer goes back to null and the game runs on in
  // silence.
  if (soundSystem_ != nullptr) StartSoundSystem();
  if (!noSound) BuildPlaylist();
  SetMusicVolume(SettingMusicVolume());
  return 0;
}

void Sound::CreateSoundSystem() {
  if (noSound) return;
  // Clears whatever an earlier Enter left, so entering twice starts from an empty system.
  DestroySoundSystem();
  soundSystem_ = &system_;
}

void Sound::StartSoundSystem() {
  system_.SetQuality(2);
  // Nobody hears a headless run: mix to the null output without looking
  // for a sound card at all.
  if (system_.Output() == platform::SoundOutput::kDevice && osMan.Windows().IsHeadless()) {
    system_.SetOutput(platform::SoundOutput::kNull);
  }
  if (system_.Startup(nullptr) != 0) {
    // From here on every wrapper sees sound as off, and the settings below are skipped.
    soundSystem_ = nullptr;
    return;
  }
  TRACE(2, "Sound mixing at %d Hz%s", system_.MixRate(),
        system_.Device()->Output() == platform::SoundOutput::kDevice ? "" : " with no sound card to hear it");
  system_.SetMasterVolume(1.0f);
  system_.SetVoiceCount(Items().maximumEffects.value);
  system_.SetSpeedOfSound(Items().speedOfSound.value);
  // Sound names are found below the working folder; the weather's and the
  // ambience's bare names in the sound folder.
  system_.AddSearchFolder("");
  system_.AddSearchFolder(config.SoundDir.c_str());
}

// Everything that holds samples, streams or channels of the mixer lets go before Shutdown takes
// the mixer away. It also runs with nothing created, from the first Enter and from the destructor
// after Exit, so each step must bear being repeated.
void Sound::DestroySoundSystem() {
  commentary.Unload();
  movie_.Stop();
  handles_.Clear();
  ambience.Unload();
  music_.reset();
  event_.reset();
  pit_.reset();
  system_.Shutdown();
  soundSystem_ = nullptr;
}

void Sound::BuildPlaylist() {
  playlist_.clear();
  // An empty playlist keeps the cursor at -1.
  cursor_ = -1;
  // Entries keep the folder as configured (relative to the working folder),
  // where the sound system looks for them.
  const std::string folder = SearchFolder(config.MusicDir);
  FileFinder finder;
  for (const char* pattern : {"*.wav", "*.mp3"}) {
    finder.Search(pattern, false, folder.c_str(), true);
    for (bool more = finder.First(); more; more = finder.Next()) playlist_.push_back(folder + "\\" + finder.GetName());
  }
  // A random start, so runs do not all open with the same song. UpdateMusic advances before it
  // plays: with 5 files and a cursor of 4, entry 0 is heard first.
  if (!playlist_.empty()) cursor_ = SoundPick(static_cast<std::int32_t>(playlist_.size()));
}

int Sound::Setup() {
  Traced("Setup");
  return 0;
}

int Sound::Init() {
  Traced("Init");
  // Called without a sound system too: the emitters are still tried then, while the weather
  // samples are left out.
  ambience.Load(soundSystem_, config.SoundDir);
  OpenPitStream();
  commentary.Load(soundSystem_);
  return 0;
}

// The file is looked up only to learn whether it exists. When it does not, pit_ stays null and the
// pit sounds are skipped for the session.
void Sound::OpenPitStream() {
  if (soundSystem_ == nullptr || pit_ != nullptr) return;
  SoundLocation location;
  if (!soundSystem_->ResolveFile(config.SoundDir + kPitSoundFile, location)) return;
  pit_.reset(soundSystem_->CreateStream());
}

int Sound::Restart() {
  Traced("Restart");
  StopMusic();
  // At 0 the next ambience update steps the crowd at once. The level itself is kept and moves on
  // from where it was.
  ambience.crowdTimer = 0.0f;
  SetTimeScale(1.0f);
  SetGainScale(1.0f);
  commentary.Reset();
  return 0;
}

// A playing replay is heard even while the game is paused. On the monitor the player's setting
// must allow it as well.
bool Sound::WorldAudible() const {
  if (Linked<ReplayService>().GetState() == ReplayService::kPlaying) return true;
  if (Linked<OptionsService>().monitorMode) return !game.paused && Items().realtimeInMonitor.value;
  return !game.paused;
}

void Sound::PlaceListener() {
  float position[3];
  float orientation[3];
  // Without an active view the arrays hold nothing usable, and the listener stays where it was.
  // The caller has already checked soundSystem_.
  if (Linked<CamManService>().ActiveViewPose(position, orientation))
    soundSystem_->SetListener(ToVector(position), ToVector(orientation));
}

void Sound::Update() {
  if (soundSystem_ != nullptr && WorldAudible()) {
    Linked<SceneEngineService>().SetGlobalDrawFlag(kSoundGroupBit, true);
    // The listener is placed before the emitters fire, so they are heard from this frame's view,
    // and the system's own update comes last to take in both.
    PlaceListener();
    ambience.Update(soundSystem_, static_cast<float>(Linked<VidManService>().FrameTime()),
                    Items().soundFXVolume.value);
    soundSystem_->Update();
  }
  // Commentary and the pit sounds are outside the audible test above, so they run on while the
  // world is silent.
  commentary.Update();
  const bool replay = Linked<ReplayService>().GetState() == ReplayService::kPlaying;
  if (!replay && Linked<OptionsService>().monitorMode) {
    UpdatePitSounds();
  } else {
    StopPitSounds();
  }
}

void Sound::UpdatePitSounds() {
  // The loop is made here: once the stream has run out, the next frame starts it again. The volume
  // settings are read only at that moment, so a change waits for the next start. Effects at 0.8
  // and pit at 0.5 give 0.4.
  if (pit_ == nullptr || pit_->IsPlaying()) return;
  NamedValue entry;
  entry.name = config.SoundDir + kPitSoundFile;
  entry.value = Items().soundFXVolume.value * Items().pitVolume.value;
  pit_->Play(&entry, 1, 0);
}

void Sound::StopPitSounds() {
  // Closes the stream but keeps the object, so going back to the monitor can play it again.
  if (pit_ != nullptr) pit_->Close();
}

// Releases what Init loaded. The sound system, the music and the numbered samples stay until Exit.
void Sound::Post() {
  Traced("Post");
  if (soundSystem_ != nullptr) soundSystem_->SetEnvironment(0, 0.0f, 0.0f);
  ambience.Unload();
  StopPitSounds();
  pit_.reset();
  commentary.Unload();
}

void Sound::Exit() {
  Traced("Exit");
  StopMusic();
  DestroySoundSystem();
}

// ----- wrappers -----

void Sound::PauseAll() {
  if (soundSystem_ != nullptr) soundSystem_->PauseAll();
  // The movie plays on a channel it made from the device itself, so it is paused separately.
  movie_.Pause(true);
}

void Sound::ResumeAll() {
  if (soundSystem_ != nullptr) soundSystem_->ResumeAll();
  movie_.Pause(false);
}

std::int32_t Sound::StopAll() {
  if (soundSystem_ != nullptr) soundSystem_->StopAll();
  return 0;
}

void Sound::SetMixerPreference(std::int32_t flag) {
  // Anything but 1 is passed on as 0.
  if (soundSystem_ != nullptr) soundSystem_->SetMixerPreference(flag == 1 ? 1 : 0);
}

void Sound::SetTimeScale(float scale) {
  if (soundSystem_ != nullptr) soundSystem_->SetTimeScale(scale);
}

void Sound::SetGainScale(float scale) {
  if (soundSystem_ != nullptr) soundSystem_->SetGainScale(scale);
}

void Sound::SetMusicVolume(float volume) {
  if (music_ != nullptr) music_->SetVolume(volume);
}

// ----- music -----

void Sound::StartMusic() {
  // The stream is made on the first call and reused afterwards. No song starts here: UpdateMusic
  // does that when it finds the enabled stream idle.
  if (music_ == nullptr) {
    if (soundSystem_ == nullptr) return;
    music_.reset(soundSystem_->CreateStream());
    if (music_ == nullptr) return;
    music_->SetVolume(SettingMusicVolume());
  }
  musicEnabled = true;
  fade = kNoFade;
  music_->SetVolume(SettingMusicVolume());
}

void Sound::StopMusic() {
  if (music_ != nullptr) music_->Close();
  // Without this the next UpdateMusic would take the closed stream for a finished song and start
  // another.
  musicEnabled = false;
}

void Sound::UpdateMusic(float seconds) {
  // A duration of 0 or less means the last frame's time.
  const float dt = seconds > 0.0f ? seconds : static_cast<float>(Linked<VidManService>().FrameTime());
  if (!musicEnabled || music_ == nullptr || !(music_->volume > 0.0f)) return;
  if (music_->IsPlaying()) {
    if (fade == kNoFade) return;
    // The rate is volume per second: 0.2 over a 0.05 second frame moves the volume by 0.01. Fades
    // advance only while a song is playing.
    const float step = fadeRate * dt;
    const float target = SettingMusicVolume();
    float volume = music_->volume;
    if (fade == kFadingIn) {
      volume += step;
      // Landing exactly on the target ends the fade; a volume already above it drops to it in one
      // step.
      if (volume >= target) volume = target, fade = kNoFade;
    } else {
      volume -= step;
      if (volume <= 0.0f) volume = 0.0f, fade = kNoFade;
    }
    music_->SetVolume(volume);
    return;
  }
  if (playlist_.empty()) return;
  // Wraps to the first entry after the last.
  cursor_ = (cursor_ + 1) % static_cast<std::int32_t>(playlist_.size());
  NamedValue entry;
  entry.name = playlist_[static_cast<std::size_t>(cursor_)];
  music_->Play(&entry, 1, 0);
}

void Sound::FadeInMusic(float seconds) {
  const float target = SettingMusicVolume();
  if (!musicEnabled || music_ == nullptr || target == music_->volume || target == 0.0f) return;
  fade = kFadingIn;
  // The rate is that of a rise from silence. A target of 0.8 over 4 seconds gives 0.2 per second,
  // so starting at 0.4 the fade is over in 2 seconds. Without a duration the full range takes one
  // second.
  fadeRate = seconds > 0.0f ? target / seconds : target;
}

void Sound::FadeOutMusic(float seconds) {
  if (!musicEnabled || music_ == nullptr || music_->volume < 0.0f) return;
  fade = kFadingOut;
  // Measured from the present volume, so unlike the fade in it takes the full time asked for,
  // wherever it starts.
  fadeRate = seconds > 0.0f ? music_->volume / seconds : SettingMusicVolume();
}

bool Sound::MusicPlaying() const { return music_ != nullptr && music_->IsPlaying(); }

void Sound::PauseMusic(bool pause) {
  if (music_ == nullptr) return;
  if (!pause) {
    music_->Resume();
  } else if (music_->IsPlaying()) {
    music_->Pause();
  }
}

// ----- events, thunder and the pit horn -----

void Sound::PlayEventSound(std::int32_t index, float volume) {
  if (soundSystem_ == nullptr && event_ == nullptr) return;
  // All event sounds share this one stream, made on first use.
  if (event_ == nullptr) {
    event_.reset(soundSystem_->CreateStream());
    if (event_ == nullptr) return;
  }
  if (index < 0 || index >= kEventSounds) return;
  char path[512];
  // A path longer than 511 characters is cut off, not written past the buffer.
  std::snprintf(path, sizeof path, "%s%s", config.SoundDir.c_str(), kEventSoundFiles[index]);
  NamedValue entry;
  entry.name = path;
  event_->SetVolume(volume);
  event_->Play(&entry, 1, 0);
}

void Sound::PlayEvent(const char* name) { commentary.PlayEvent(name, 0.0, 0.0, 0.0, false); }

void Sound::OnLapCompleted(const CompletedLap& lap) { commentary.OnLapCompleted(lap); }

void Sound::PlayRandomThunder(float volume) { ambience.PlayRandomThunder(volume); }

void Sound::TriggerPitHorn(const float* carPosition) { ambience.TriggerPitHorn(carPosition); }

// ----- samples held by number -----

std::int32_t Sound::CreateSample(const char* fileName, float gain, std::int32_t loopMode) {
  // 0 is the answer for every failure, and numbers handles_ does not know are ignored by the calls
  // below, so callers need not check before playing or stopping.
  if (soundSystem_ == nullptr || fileName == nullptr) return 0;
  NamedValue descriptor;
  descriptor.name = fileName;
  descriptor.value = gain;
  std::unique_ptr<SoundSample> sample(soundSystem_->CreateSample(&descriptor, loopMode != 0 ? 1 : 0, 0));
  if (sample == nullptr || sample->Load() != 0) return 0;
  return handles_.Add(std::move(sample));
}

void Sound::PlaySample(std::int32_t sample, const float (&position)[3], float gain) {
  if (SoundSample* found = handles_.Find(sample)) found->Play(2, ToVector(position), Vector3{}, gain, 1.0f, true);
}

void Sound::StopSample(std::int32_t sample) {
  if (SoundSample* found = handles_.Find(sample)) found->End();
}

void Sound::DestroySample(std::int32_t sample) { handles_.Remove(sample); }

const char* Sound::SoundFolder() const { return config.SoundDir.c_str(); }

void Sound::SetSoundFolder(const char* folder) {
  // Adds to the folders searched and leaves config.SoundDir alone, so SoundFolder goes on
  // answering the configured one.
  if (soundSystem_ != nullptr && folder != nullptr) soundSystem_->AddSearchFolder(folder);
}

std::int32_t Sound::CreateInstance(const char* path, bool looping, std::int32_t flags) {
  if (soundSystem_ == nullptr || path == nullptr) return 0;
  NamedValue descriptor;
  descriptor.name = path;
  std::unique_ptr<SoundSample> sample(soundSystem_->CreateSample(&descriptor, looping ? 1 : 0, flags));
  if (sample == nullptr || sample->Load() != 0) return 0;
  // The same table as CreateSample's, so numbers from either call work with both families of
  // operations.
  return handles_.Add(std::move(sample));
}

void Sound::SetAttenuation(std::int32_t instance, float inverseRange, float ambient, float shape) {
  SoundSample* found = handles_.Find(instance);
  if (found == nullptr) return;
  // The cars give 1/range and 1 - ambient/range, the sample's own terms.
  found->inverseRange = inverseRange;
  // For a range of 200 and an ambient distance of 50 the caller passes 0.005 and 1 - 50/200 =
  // 0.75.
  found->offset = ambient;
  found->shape = shape;
}

void Sound::PlayInstance(std::int32_t instance, std::int32_t priority, const float (&position)[3],
                         const float (&velocity)[3], float gain, float pitch) {
  if (SoundSample* found = handles_.Find(instance))
    found->Play(priority, ToVector(position), ToVector(velocity), gain, pitch, false);
}

bool Sound::IsLooping(std::int32_t instance) const {
  const SoundSample* found = handles_.Find(instance);
  // A number that is not found counts as not looping.
  return found != nullptr && found->Status() == 1;
}

// ----- the movies' sound -----

void Sound::StreamVideoSound(std::intptr_t soundHandle, const std::int16_t* samples, std::int32_t frames,
                             std::int32_t channels, std::int32_t sampleRate, std::int32_t volume) {
  // The base class gets each block first, even with sound off; the mixer gets it only while the
  // system runs.
  SoundService::StreamVideoSound(soundHandle, samples, frames, channels, sampleRate, volume);
  if (soundSystem_ != nullptr) movie_.Push(*soundSystem_, soundHandle, samples, frames, channels, sampleRate, volume);
}
