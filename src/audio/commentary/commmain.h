#pragma once
// The race commentary: the script of named events read for each session,
// the queue of fired events waiting to be heard, and the stream they are
// heard on. Events are fired by name (race control, the lap rules, plugins,
// the spotter); the script decides what, if anything, is said.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/services/audio.h"
#include "audio/commentary/commentaryevent.h"
#include "audio/commentary/commtrigger.h"
#include "foundation/base/random.h"
#include "vehicle/plugins/plugincommentary.h"

class SoundStream;
class SoundSystem;

struct CommentaryQueueEntry {
  CommentaryEvent* event = nullptr;
  double input[3] = {0.0, 0.0, 0.0};
  float timeQueued = 0.0f;
};

class CommMain final : public PluginCommentary {
 public:
  static constexpr std::int32_t kQueueSize = 16;
  // Events run from one another at most this deep.
  static constexpr std::int32_t kMaxRunDepth = 8;

  CommMain();
  ~CommMain() override;
  CommMain(const CommMain&) = delete;
  CommMain& operator=(const CommMain&) = delete;

  // Unloads, opens the stream on the system (none: no commentary this
  // session) and reads the first script found.
  void Load(SoundSystem* system);
  // Drops the stream, the events and the queue and closes the archives the
  // script opened.
  void Unload();
  void SetVolume(float v);
  // Binary search by name, case ignored; null when absent.
  CommentaryEvent* FindEvent(const char* name) const;
  // Reads one script file; false when it cannot be read.
  bool ReadScript(const char* path);
  double Evaluate(const CommentaryEvent& event, const std::string& expression) const;

  // Fires an event by name.
  void PlayEvent(const char* name, double in1, double in2, double in3, bool force);
  // A plugin's request: flags other than 0 force it.
  void PlayEvent(const char* name, double in1, double in2, double in3, std::uint8_t flags) override {
    PlayEvent(name, in1, in2, in3, flags != 0);
  }
  void QueueEvent(CommentaryEvent& event, double in1, double in2, double in3, bool force);
  // Starts the first waiting event once the stream has been quiet for the
  // last event's break.
  void ProcessQueue();
  // Every frame: the spotter, then the queue.
  void Update();
  // At each session start: the events' clocks start over (the queue stays).
  void Reset();
  void OnLapCompleted(const CompletedLap& lap);

  // Appends a resolved file at a volume to the stream (behind what plays).
  void QueueFile(const std::string& file, float volume);

  SoundStream* Stream() const { return stream_.get(); }
  std::int32_t EventCount() const { return static_cast<std::int32_t>(events_.size()); }
  const CommentaryEvent& Event(std::int32_t i) const { return *events_[static_cast<std::size_t>(i)]; }
  std::int32_t QueueCount() const { return queueCount_; }
  const CommentaryQueueEntry& QueueEntry(std::int32_t i) const { return queue_[static_cast<std::size_t>(i)]; }
  const std::vector<std::string>& MasNames() const { return masNames_; }
  float LastStopTime() const { return lastStopTime_; }
  float Gap() const { return gap_; }

  // The shared random tables read through the commentary's own cursor:
  // what is said never moves the simulation's draws.
  float NextUnit() { return randomSource.unit[randomPosition_++ & 0xFFu]; }
  float NextSigned() { return randomSource.signedUnit[randomPosition_++ & 0xFFu]; }

  CommTrigger spotter;
  std::int32_t runDepth = 0;

 private:
  void ReadMas(const std::string& value, const std::string& scriptFolder);
  void ReadBlock(const class DataNode& block, CommentaryEvent& event, std::vector<CommentaryAction>& into,
                 float volume, const std::string& scriptFolder);
  bool ResolveSoundFile(const std::string& name, const std::string& scriptFolder, std::string& resolved) const;
  void ExpireQueue(float now);
  void RemoveEntry(std::int32_t i);
  static float Now();

  SoundSystem* system_ = nullptr;
  std::unique_ptr<SoundStream> stream_;
  std::vector<std::unique_ptr<CommentaryEvent>> events_;
  std::int32_t queueCount_ = 0;
  std::array<CommentaryQueueEntry, kQueueSize> queue_{};
  std::vector<std::string> masNames_;
  float lastStopTime_ = -1.0f;
  float gap_ = 0.0f;
  std::uint32_t randomPosition_ = 0;
};
