/*
 * Loads a commentary script, holds fired events in a queue ordered by priority, and starts them
 * one at a time on a sound stream. PlayEvent looks the event up and QueueEvent filters and inserts
 * it; ProcessQueue then runs the first one due once the stream is quiet. Queue entries point at
 * events owned by events_, so the two are emptied together in Unload. Update has to run regularly,
 * because the pause between events is measured from the last time the stream was seen playing.
 */
#include "audio/commentary/commmain.h"

#include <algorithm>
#include <cmath>

#include "app/config.h"
#include "app/game.h"
#include "app/services/scene.h"
#include "audio/commentary/commentaryexpression.h"
#include "audio/layer/namedvalue.h"
#include "audio/layer/soundstream.h"
#include "audio/layer/soundsystem.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "foundation/text/textutil.h"
#include "profile/content/treelookups.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessionslots.h"

namespace {

const PlayerFileItems& Items() { return Linked<PlayerFileItems>(); }

// An empty folder stays empty, so that a file name joined to it does not become a path from the
// root.
std::string WithClosingBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

}  // namespace

CommMain::CommMain() { Unload(); }

CommMain::~CommMain() { Unload(); }

float CommMain::Now() { return static_cast<float>(Linked<VidManService>().SessionClock()); }

void CommMain::Load(SoundSystem* system) {
  Unload();
  if (system == nullptr) return;
  stream_.reset(system->CreateStream());
  if (stream_ == nullptr) return;
  // Set before any script is read, because ReadMas and ResolveSoundFile do nothing useful without
  // it. It stays null when no stream could be opened.
  system_ = system;
  stream_->SetVolume(Items().spotterVolume.value);
  const DataNode* series = FindNamedNode("CommentarySeries");
  const std::string seriesFolder =
      series != nullptr ? WithClosingBackslash(series->value.Text()) : config.CommentaryDir;
  const std::string candidates[] = {
      seriesFolder + config.CommentaryFile,           seriesFolder + "Commentary.ini",
      config.CommentaryDir + config.CommentaryFile,   config.CommentaryDir + "Commentary.ini",
      seriesFolder + "CommentaryEnglish-USA.ini",     config.CommentaryDir + "CommentaryEnglish-USA.ini"};
  // The first readable script ends the search. A failed one leaves no events behind, so two
  // scripts are not mixed.
  for (const std::string& path : candidates) {
    if (ReadScript(path.c_str())) {
      TRACE(2, "Read commentary file successfully: \"%s\"", path.c_str());
      return;
    }
  }
  TRACE(2, "Failed to find suitable commentary file");
}

void CommMain::Unload() {
  stream_.reset();
  events_.clear();
  queueCount_ = 0;
  queue_.fill(CommentaryQueueEntry{});
  // The archives are removed while system_ is still set, so the system given to Load must live
  // until this has run.
  if (system_ != nullptr) {
    for (const std::string& name : masNames_) system_->RemoveMasFile(name.c_str());
  }
  masNames_.clear();
  system_ = nullptr;
  lastStopTime_ = -1.0f;
  gap_ = 0.0f;
  runDepth = 0;
}

void CommMain::SetVolume(float v) {
  if (stream_ != nullptr) stream_->SetVolume(v);
}

CommentaryEvent* CommMain::FindEvent(const char* name) const {
  if (name == nullptr) return nullptr;
  const auto less = [](const std::unique_ptr<CommentaryEvent>& e, const char* key) {
    return CompareEventNames(e->name.c_str(), key) < 0;
  };
  // Gives the first event not ordered before the name, which still has to be compared for
  // equality. Both comparisons must match the one ReadScript sorts by.
  const auto it = std::lower_bound(events_.begin(), events_.end(), name, less);
  if (it == events_.end() || CompareEventNames((*it)->name.c_str(), name) != 0) return nullptr;
  return it->get();
}

double CommMain::Evaluate(const CommentaryEvent& event, const std::string& expression) const {
  ExpressionInputs inputs;
  std::copy(std::begin(event.input), std::end(event.input), std::begin(inputs.input));
  inputs.sessionType = game.sessionType;
  // Keeping the low 31 bits and dividing by their largest value gives a draw from 0 to 1, both
  // ends included.
  inputs.random = [] { return static_cast<double>(randomSource.Next() & 0x7FFFFFFF) / 2147483647.0; };
  return EvaluateCommentaryExpression(expression, inputs);
}

void CommMain::QueueFile(const std::string& file, float volume) {
  if (stream_ == nullptr) return;
  NamedValue entry;
  entry.name = file;
  entry.value = volume;
  stream_->Play(&entry, 1, 1);
}

// ----- firing and the queue -----

void CommMain::PlayEvent(const char* name, double in1, double in2, double in3, bool force) {
  CommentaryEvent* event = FindEvent(name);
  if (event == nullptr) {
    TRACE(2, "Could not find commentary event \"%s\"", name != nullptr ? name : "");
    return;
  }
  QueueEvent(*event, in1, in2, in3, force);
}

void CommMain::QueueEvent(CommentaryEvent& event, double in1, double in2, double in3, bool force) {
  const float now = Now();
  ExpireQueue(now);
  const std::int32_t detail = Items().spotterDetail.value;
  // Force skips the detail and probability tests just while the detail setting is above 0. With
  // the setting at 2, an unforced event of detail 3 is dropped and one of detail 2 goes on to the
  // draw.
  if (!force || detail <= 0) {
    if (event.detail > detail) return;
    if (!(NextUnit() <= event.probability)) return;
  }
  // The new entry goes behind those of equal or higher priority, so equals keep their order of
  // arrival. Against 5, 3, 3, 1 a new 3 lands at index 3.
  std::int32_t i = 0;
  while (i < queueCount_ && !(queue_[static_cast<std::size_t>(i)].event->priority < event.priority)) ++i;
  // A full queue with nothing of lower priority drops the new event.
  if (i >= kQueueSize) return;
  queueCount_ = std::min(queueCount_ + 1, kQueueSize);
  // Shifts from the back so that no entry is overwritten before it is copied. In a full queue the
  // last entry falls out.
  for (std::int32_t j = queueCount_ - 1; j > i; --j) queue_[static_cast<std::size_t>(j)] = queue_[static_cast<std::size_t>(j - 1)];
  queue_[static_cast<std::size_t>(i)] = CommentaryQueueEntry{&event, {in1, in2, in3}, now};
  ProcessQueue();
}

void CommMain::ExpireQueue(float now) {
  for (std::int32_t i = 0; i < queueCount_;) {
    const CommentaryQueueEntry& entry = queue_[static_cast<std::size_t>(i)];
    if (entry.timeQueued + entry.event->timeToLive < now) {
      // The next entry slides into slot i, so the index stays put.
      RemoveEntry(i);
    } else {
      ++i;
    }
  }
}

void CommMain::RemoveEntry(std::int32_t i) {
  for (std::int32_t j = i; j + 1 < queueCount_; ++j) queue_[static_cast<std::size_t>(j)] = queue_[static_cast<std::size_t>(j + 1)];
  --queueCount_;
  // Clears the vacated slot, leaving no old event pointer behind the end.
  queue_[static_cast<std::size_t>(queueCount_)] = CommentaryQueueEntry{};
}

void CommMain::ProcessQueue() {
  if (stream_ == nullptr) return;
  const float now = Now();
  if (stream_->IsPlaying()) {
    // Moves on while sound is heard, so the break counts from its end. Last heard at 30 s with a
    // break of 2, the next event can start from 32 s.
    lastStopTime_ = now;
    return;
  }
  if (queueCount_ == 0 || std::fabs(now - lastStopTime_) < gap_) return;
  ExpireQueue(now);
  while (queueCount_ > 0) {
    // Taken as a copy, because RemoveEntry overwrites slot 0 and Run may change the queue.
    const CommentaryQueueEntry entry = queue_[0];
    RemoveEntry(0);
    CommentaryEvent& event = *entry.event;
    // An event still within its spacing is discarded, not put back, and the next one gets its
    // turn.
    if (std::fabs(now - event.lastPlayed) > event.spacing) {
      event.lastPlayed = now;
      TRACE(2, "Commentary event \"%s\" plays", event.name.c_str());
      event.Run(*this, entry.input[0], entry.input[1], entry.input[2]);
      gap_ = event.breakTime;
      return;
    }
  }
}

void CommMain::Update() {
  // The spotter goes first so that its call competes in this pass of the queue.
  spotter.Update(*this);
  ProcessQueue();
}

void CommMain::Reset() {
  for (const auto& event : events_) event->lastPlayed = -1.0f;
  lastStopTime_ = -1.0f;
  gap_ = 0.0f;
}

void CommMain::OnLapCompleted(const CompletedLap& lap) {
  if (!lap.playerSlot) return;
  const std::int32_t laptimes = Items().spotterLaptimes.value;
  if (laptimes == 0) return;
  // Setting 1 announces lap times outside races; other values except 0 announce them in races too.
  if (laptimes == 1 && IsRaceSessionType(game.sessionType)) return;
  if (lap.yellowActive || lap.finished) return;
  if (lap.lapTime > 0.0f) PlayEvent("PlayerLaptime", lap.lapTime, 0.0, 0.0, false);
}
