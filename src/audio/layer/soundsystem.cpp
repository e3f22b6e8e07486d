/*
 * Owns the output device, the voice pool and the places sound files are looked for, and keeps
 * lists of the live samples and streams. A sample gets its decoded data and its voice from here,
 * and Update carries sample and listener state to the channels pass by pass. Samples and streams
 * can be created only after Startup has succeeded. They are handed out as raw pointers: Shutdown
 * cuts them loose without deleting them, and they take themselves off the lists when released or
 * destroyed.
 */
#include "audio/layer/soundsystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "audio/layer/namedvalue.h"
#include "audio/layer/soundcapturebuffer.h"
#include "audio/layer/sounddata.h"
#include "audio/layer/soundmasfile.h"
#include "audio/layer/soundsample.h"
#include "audio/layer/soundstream.h"
#include "foundation/base/trace.h"
#include "foundation/files/filenames.h"
#include "foundation/text/textutil.h"
#include "platform/paths.h"
#include "platform/sounddecoder.h"
#include "platform/sounddevice.h"
#include "platform/soundpcm.h"

namespace {

constexpr std::int32_t kStartVoices = 12;
// Sound files are outside input: nothing larger is read, and no sample holds
// more than ten minutes of sound.
constexpr std::int64_t kLargestFile = 64ll << 20;
constexpr std::int64_t kLongestSampleSeconds = 600;

std::int32_t RateOfQuality(std::int32_t quality) {
  if (quality == 0) return 11025;
  if (quality == 1) return 22050;
  return 44100;
}

bool HasWavEnding(const std::string& name) { return StrIStr(name.c_str(), ".wav") != nullptr; }

bool ReadLooseFile(const std::string& path, std::vector<std::uint8_t>& out) {
  // Opening at the end makes tellg give the file's size, so the limit is checked before any memory
  // is taken.
  std::ifstream file(platform::ResolvePath(path), std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kLargestFile) return false;
  out.resize(static_cast<std::size_t>(size));
  file.seekg(0);
  return static_cast<bool>(file.read(reinterpret_cast<char*>(out.data()), size));
}

}  // namespace

// What a running capture needs on the rendering thread.
struct SoundSystem::Capture {
  SoundCaptureBuffer* buffer = nullptr;
};

SoundSystem::SoundSystem() {
  enabled = 1;
  random.Fill(0x50554E44u, 0x4D495845u);
}

SoundSystem::~SoundSystem() { Shutdown(); }

// A system already running is shut down first, which also empties its search folders and archives,
// so they must be added again after a restart. Without a device it returns 1 with no voices, and
// CreateSample and CreateStream then return null.
std::int32_t SoundSystem::Startup(void* /*window*/) {
  Shutdown();
  std::string problem;
  device_ = platform::SoundDevice::Open(RateOfQuality(quality), output_, &problem);
  if (device_ == nullptr) {
    SetVoiceCount(0);
    started = false;
    trace.Line(__FILE__, __LINE__, "No sound: %s", problem.c_str());
    return 1;
  }
  SetVoiceCount(kStartVoices);
  listenerPosition = Vector3{};
  listenerRight = Vector3{};
  listenerVelocity = Vector3{};
  started = true;
  return 0;
}

void SoundSystem::Update() {
  if (device_ != nullptr) device_->BeginChanges();
  for (SoundVoice& voice : voices_) {
    SoundSample* owner = voice.owner;
    if (owner == nullptr) continue;
    // A loop is refreshed on every pass to follow the listener. A one-shot is updated only while
    // pending, because Update3D would start it again; it keeps the levels it began with until its
    // channel is done and the voice is taken back.
    if (owner->looping != 0 || voice.pending) {
      owner->Update3D();
      voice.pending = false;
    } else if (owner->Status() == 2) {
      owner->End();
    }
  }
  if (device_ != nullptr) device_->EndChanges();
}

// The order matters. The capture sink is removed while the device still exists, and streams are
// detached before the archives go, because their end notices look up files through this system.
// Voices, with their channels, are dropped before the device that made them.
void SoundSystem::Shutdown() {
  if (!started) return;
  StopCapture();
  while (!samples_.empty()) samples_.back()->Release();
  for (SoundStream* stream : streams_) stream->Detach();
  streams_.clear();
  searchFolders_.clear();
  archives_.clear();
  SetVoiceCount(0);
  device_.reset();
  started = false;
}

void SoundSystem::StopAll() {
  for (SoundVoice& voice : voices_) {
    if (voice.owner != nullptr) voice.owner->End();
  }
  for (SoundStream* stream : streams_) stream->Close();
}

// Paused sounds keep their voices: Status counts a paused channel as still in use, so Update does
// not take it back.
void SoundSystem::PauseAll() {
  for (SoundVoice& voice : voices_) {
    if (voice.owner != nullptr) voice.owner->Stop();
  }
  for (SoundStream* stream : streams_) stream->Pause();
}

void SoundSystem::ResumeAll() {
  for (SoundVoice& voice : voices_) {
    if (voice.owner != nullptr) voice.owner->Resume();
  }
  for (SoundStream* stream : streams_) stream->Resume();
}

void SoundSystem::SetListener(const Vector3& position, const Vector3& orientation) {
  SetListenerMoving(position, orientation, Vector3{});
}

void SoundSystem::SetListenerMoving(const Vector3& position, const Vector3& orientation, const Vector3& velocity) {
  listenerPosition = position;
  listenerOrientation = orientation;
  // Only the turn about the vertical axis counts: an angle of 0 gives (1, 0, 0) and a quarter turn
  // gives (0, 0, 1). The result has unit length, which Update3D relies on for its pan range.
  listenerRight = Vector3{std::cos(orientation.y), 0.0f, std::sin(orientation.y)};
  listenerVelocity = velocity;
}

void SoundSystem::GetListenerPosition(float& x, float& y, float& z) const {
  x = listenerPosition.x;
  y = listenerPosition.y;
  z = listenerPosition.z;
}

void SoundSystem::SetEnvironment(std::int32_t on, float a, float b) {
  if (on != 0) {
    environment[0] = b;
    environment[1] = 0.01f;
    environment[2] = a;
  } else {
    environment[0] = environment[1] = environment[2] = 0.0f;
  }
}

// Play folds this into the sample's playVolume, so a sound already playing keeps its old level
// until it is played again.
void SoundSystem::SetMasterVolume(float volume) { masterVolume = std::clamp(volume, 0.0f, 1.0f); }

// Samples hold plain pointers into voices_, so each owner must end before the vector is cleared or
// replaced. Sounds cut off this way do not resume on the new voices.
void SoundSystem::SetVoiceCount(std::int32_t count) {
  for (SoundVoice& voice : voices_) {
    if (voice.owner != nullptr) voice.owner->End();
  }
  voices_.clear();
  if (count <= 0) return;
  voices_ = std::vector<SoundVoice>(static_cast<std::size_t>(count));
  if (device_ == nullptr) return;
  for (SoundVoice& voice : voices_) voice.channel = device_->CreateChannel();
}

void SoundSystem::SetMixerPreference(std::int32_t flag) {
  if (flag == 0 || flag == 1) mixerPreference = flag;
}

bool SoundSystem::AddSearchFolder(const char* path) {
  if (path == nullptr) return false;
  for (const std::string& folder : searchFolders_) {
    if (StrIEqual(folder.c_str(), path)) return false;
  }
  searchFolders_.emplace_back(path);
  return true;
}

void SoundSystem::RemoveSearchFolder(const char* path) {
  auto it = std::find_if(searchFolders_.begin(), searchFolders_.end(),
                         [&](const std::string& folder) { return StrIEqual(folder.c_str(), path); });
  if (it != searchFolders_.end()) searchFolders_.erase(it);
}

// An archive already in the list, compared by name ignoring case, is refused before it is opened.
// The order of adding is the order of search in ResolveFile.
bool SoundSystem::AddMasFile(const char* path) {
  if (path == nullptr) return false;
  for (const auto& archive : archives_) {
    if (StrIEqual(archive->FileName().c_str(), path)) return false;
  }
  std::unique_ptr<SoundMasFile> archive = SoundMasFile::Open(path);
  if (archive == nullptr) return false;
  archives_.push_back(std::move(archive));
  return true;
}

void SoundSystem::RemoveMasFile(const char* name) {
  auto it = std::find_if(archives_.begin(), archives_.end(),
                         [&](const auto& archive) { return StrIEqual(archive->FileName().c_str(), name); });
  if (it != archives_.end()) archives_.erase(it);
}

// The scale multiplies the playback rate in Update3D, so running loops follow at the next Update
// while one-shots already started keep their rate. The lower bound keeps the factor above zero.
void SoundSystem::SetTimeScale(float scale) { timeScale = std::clamp(scale, 0.001f, 10.0f); }

// The sample is only registered here; its file is not read until Load is called. The caller gets
// the pointer, and the sample's own Release takes it off the list.
SoundSample* SoundSystem::CreateSample(const NamedValue* descriptor, std::int32_t loop, std::int32_t sampleFlags) {
  if (!started || descriptor == nullptr) return nullptr;
  auto* sample = new SoundSample(this, descriptor->name, descriptor->value, loop, sampleFlags);
  samples_.push_back(sample);
  return sample;
}

SoundStream* SoundSystem::CreateStream() {
  if (!started) return nullptr;
  auto* stream = new SoundStream(this);
  streams_.push_back(stream);
  return stream;
}

// The pointer is compared and never followed, so the answer does not depend on the sample still
// existing. A sample stops being live at Release, even before it is deleted.
bool SoundSystem::IsLiveSample(const SoundSampleInterface* sample) const {
  return std::find(samples_.begin(), samples_.end(), sample) != samples_.end();
}

// The sink keeps the plain buffer pointer and uses it on the rendering thread, so the buffer must
// outlive the capture until StopCapture has removed the sink.
bool SoundSystem::StartCapture(SoundCaptureBuffer* buffer, std::int32_t /*sampleCount*/, std::int32_t silent) {
  if (device_ == nullptr || buffer == nullptr) return false;
  capture_ = std::make_unique<Capture>();
  capture_->buffer = buffer;
  device_->SetCaptureSink(
      [buffer](const std::int16_t* samples, std::int32_t frames) {
        // A frame is two 16-bit samples, or 4 bytes, so 256 frames append 1024 bytes.
        buffer->Append(samples, frames * 2 * static_cast<std::int32_t>(sizeof(std::int16_t)));
      },
      silent != 0);
  return true;
}

void SoundSystem::StopCapture() {
  if (capture_ == nullptr) return;
  if (device_ != nullptr) device_->SetCaptureSink(nullptr, false);
  capture_.reset();
}

bool SoundSystem::RenderMix(float* out, std::int32_t frames) {
  if (device_ == nullptr || device_->Output() != platform::SoundOutput::kOnDemand || out == nullptr || frames < 0) {
    return false;
  }
  device_->Render(out, frames);
  return true;
}

std::int32_t SoundSystem::MixRate() const { return device_ != nullptr ? device_->Rate() : 0; }

// Archives win over loose files, and within each kind the one added first wins. When nothing
// matches, out is left as it was. The archive pointer stored in it is borrowed and lasts only
// while that archive stays in the list.
bool SoundSystem::ResolveFile(const std::string& name, SoundLocation& out) const {
  for (const auto& archive : archives_) {
    const std::int32_t entry = archive->Find(name);
    if (entry < 0) continue;
    out = SoundLocation{};
    out.archive = archive.get();
    out.entry = entry;
    out.isMp3 = StrIStr(archive->EntryName(entry).c_str(), ".mp3") != nullptr;
    return true;
  }
  for (const std::string& folder : searchFolders_) {
    std::optional<std::string> path = JoinFileNameInside(folder, name);
    if (!path.has_value() || !platform::FileExists(*path)) continue;
    out = SoundLocation{};
    out.path = *path;
    out.isMp3 = StrIStr(name.c_str(), ".mp3") != nullptr;
    return true;
  }
  return false;
}

bool SoundSystem::ReadFile(const SoundLocation& location, std::vector<std::uint8_t>& out) const {
  if (location.archive != nullptr) {
    // The location may have been resolved before its archive was removed, so the pointer is
    // matched against the current list before it is used.
    for (const auto& archive : archives_) {
      if (archive.get() == location.archive) return archive->ReadEntry(location.entry, out);
    }
    return false;
  }
  return !location.path.empty() && ReadLooseFile(location.path, out);
}

// Samples naming the same file, case ignored, share one decoded clip and a count of its users. The
// calling sample is in the list too, but its data is still null, so it cannot match itself.
SoundData* SoundSystem::LoadSoundData(const std::string& name) {
  for (SoundSample* sample : samples_) {
    if (sample->data != nullptr && StrIEqual(sample->name.c_str(), name.c_str())) {
      ++sample->data->references;
      return sample->data;
    }
  }
  if (device_ == nullptr) return nullptr;
  // A bare name is taken as a wave file: horn is looked up as horn.wav.
  const std::string fileName = HasWavEnding(name) ? name : name + ".wav";
  SoundLocation location;
  std::vector<std::uint8_t> bytes;
  if (!ResolveFile(fileName, location) || !ReadFile(location, bytes)) return nullptr;
  platform::SoundPcm pcm;
  std::string problem;
  if (!platform::DecodeWhole(std::move(bytes), kLongestSampleSeconds * 48000, pcm, &problem)) {
    trace.Line(__FILE__, __LINE__, "Sound file %s not read: %s", fileName.c_str(), problem.c_str());
    return nullptr;
  }
  auto* data = new SoundData();
  data->clip = device_->CreateClip(pcm);
  if (data->clip == nullptr) {
    delete data;
    return nullptr;
  }
  return data;
}

// The count starts at 1 for the sample that loaded the data and grows by one for each that shares
// it, so the last release deletes the clip.
void SoundSystem::ReleaseSoundData(SoundData* data) {
  if (data == nullptr) return;
  if (--data->references <= 0) delete data;
}

void SoundSystem::Unlink(SoundSample* sample) {
  samples_.erase(std::remove(samples_.begin(), samples_.end(), sample), samples_.end());
}

void SoundSystem::Unlink(SoundStream* stream) {
  streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end());
}

// Picks the voice whose sound matters least, measured as volume times 2 to the priority over
// squared distance. The new sound sets the mark to beat, so null comes back when no voice ranks
// below it. The figures for sounds in progress date from their last Play.
SoundVoice* SoundSystem::AllocateVoice(std::int32_t priority, float distance, float weight, bool immediate) {
  float best = weight * std::ldexp(1.0f, priority);
  float bestDistance = distance * distance;
  SoundVoice* chosen = nullptr;
  for (SoundVoice& voice : voices_) {
    SoundSample* owner = voice.owner;
    // A free voice ends the search at once. An immediate request also accepts one whose sound has
    // finished but which Update has not yet taken back.
    if (owner == nullptr) return &voice;
    if (immediate && owner->Status() == 2) {
      chosen = &voice;
      break;
    }
    const float h = owner->volume * owner->playVolume * std::ldexp(1.0f, voice.priority);
    const float l = voice.distance * voice.distance;
    // Cross-multiplied so that a distance of 0 needs no division. A new sound of weight 0.5 and
    // priority 1 at distance 10 has 1 and 100; a voice of weight 1 and priority 0 at distance 20
    // has 1 and 400, and 100 < 400 selects it. On a tie the earlier choice stands.
    if (h * bestDistance < l * best) {
      best = h;
      bestDistance = l;
      chosen = &voice;
    }
  }
  // End clears the old owner's link to the voice, without which two samples would drive one
  // channel.
  if (chosen != nullptr && chosen->owner != nullptr) chosen->owner->End();
  return chosen;
}
