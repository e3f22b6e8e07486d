/*
 * Writes a text trace of a replay's playback: Open puts down the head lines, WriteFrame one frame
 * with its cars, and Finish the recorded samples and the end line. Frame and sample lines build
 * their pose text with the same function, so they can be compared field by field. A failed write
 * only sets a flag, which Finish turns into its result. Without an open file the writing methods
 * do nothing.
 */
#include "camera/replay/posetrace.h"

#include <bit>
#include <cinttypes>
#include <vector>

#include "camera/replay/framebucket.h"
#include "camera/replay/vcr.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclestatemessage.h"

using VSM = VehicleStateMessage;

namespace posetrace {

std::uint64_t OrientationHash(const VehicleMessage& state) {
  const Vector3 angles = VSM::GetOrientation(state);
  std::uint64_t hash = 1469598103934665603ull;
  for (const float angle : {angles.x, angles.y, angles.z}) {
    const auto bits = std::bit_cast<std::uint32_t>(angle);
    // The lowest byte goes in first whatever the machine's byte order, so traces from different
    // machines agree.
    for (int b = 0; b < 4; ++b) hash = (hash ^ ((bits >> (8 * b)) & 0xFFu)) * 1099511628211ull;
  }
  return hash;
}

std::string PoseFields(const VehicleMessage& state) {
  const Vector3 position = VSM::GetPosition(state);
  char text[128];
  // A float printed with %.9g takes at most 15 characters, so three of them with their spaces and
  // the 16 hex digits need 64, well within the buffer.
  std::snprintf(text, sizeof(text), "%.9g %.9g %.9g %016" PRIx64, static_cast<double>(position.x),
                static_cast<double>(position.y), static_cast<double>(position.z), OrientationHash(state));
  return text;
}

std::string SampleLine(std::int32_t slot, float time, const VehicleMessage& state) {
  char head[48];
  std::snprintf(head, sizeof(head), "sample %d %.9g ", slot, static_cast<double>(time));
  return head + PoseFields(state);
}

bool IsPlayedSample(const Vcr& vcr, const VehicleMessage& event) {
  if (!FrameBucket::IsCarSample(event) || event.SlotId() >= Vcr::kSlots) return false;
  if (event.ReadFloat(VSM::kPosition) >= Vcr::kStalePosition) return false;
  return vcr.DriverAt(event.SlotId(), event.time) != nullptr;
}

}  // namespace posetrace

PoseTrace::~PoseTrace() { Abandon(); }

void PoseTrace::Line(const std::string& text) {
  if (file_ == nullptr) return;
  if (std::fputs(text.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) failed_ = true;
}

bool PoseTrace::Open(const std::string& fileName, const std::string& replayName, const Vcr& vcr) {
  Abandon();
  file_ = std::fopen(fileName.c_str(), "w");
  if (file_ == nullptr) {
    TRACE(1, "Replay: the pose trace %s cannot be written", fileName.c_str());
    return false;
  }
  fileName_ = fileName;
  frames_ = 0;
  failed_ = false;
  Line(posetrace::kFirstLine);
  Line("replay " + replayName);
  for (std::int32_t s = 0; s < Vcr::kSlots; ++s)
    for (const Vcr::Driver& driver : vcr.Drivers(s))
      Line("driver " + std::to_string(s) + " " + driver.record.driverName);
  return true;
}

void PoseTrace::WriteFrame(const Vcr& vcr) {
  if (file_ == nullptr) return;
  ++frames_;
  char text[160];
  std::snprintf(text, sizeof(text), "frame %.17g", vcr.currentTime);
  Line(text);
  // The player is asked with a float time, while the frame line above keeps the full double.
  const auto t = static_cast<float>(vcr.currentTime);
  VehicleMessage state;
  for (std::int32_t s = 0; s < Vcr::kSlots; ++s) {
    if (!vcr.SlotStateAt(s, t, state)) continue;
    const TimingValues timing = vcr.GetTimingAt(s, t);
    std::snprintf(text, sizeof(text), "car %d %s %.9g %.9g %.9g", s, posetrace::PoseFields(state).c_str(),
                  static_cast<double>(timing.lapNumber), static_cast<double>(timing.lapElapsed),
                  static_cast<double>(timing.lapTime));
    Line(text);
  }
}

bool PoseTrace::Finish(const std::string& plainReplay) {
  if (file_ == nullptr) return false;
  // A player of its own brings each sample's time back, so the playback's
  // own state is left as it is.
  Vcr probe;
  if (!probe.OpenPlayback(plainReplay)) {
    TRACE(1, "Replay: the pose trace's samples cannot be read: %s", probe.Error().c_str());
    Abandon();
    return false;
  }
  std::uint32_t samples = 0;
  std::vector<VehicleMessage> events;
  VehicleMessage played;
  for (std::size_t n = 0; n < probe.Index().size(); ++n) {
    // A block that cannot be read makes the whole trace count as failed, but the loop goes on to
    // the next one.
    if (!probe.ReadBlockAt(static_cast<std::int32_t>(n), events)) failed_ = true;
    for (const VehicleMessage& event : events) {
      if (!posetrace::IsPlayedSample(probe, event)) continue;
      // The probe is moved to the sample's time and asked for the car's state, so the line holds
      // what the player makes of the sample and not the raw record.
      probe.SeekTo(event.time);
      probe.GatherSamples(event.time);
      if (!probe.SlotStateAt(event.SlotId(), event.time, played)) continue;
      Line(posetrace::SampleLine(event.SlotId(), event.time, played));
      ++samples;
    }
  }
  probe.Close(false);
  Line("end " + std::to_string(frames_) + " " + std::to_string(samples));
  // Buffered text may reach the disk only on closing, so a full disk can show up here first and
  // the result counts like any other write.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed_ || !closed) {
    TRACE(1, "Replay: the pose trace %s could not be written whole", fileName_.c_str());
    return false;
  }
  return true;
}

void PoseTrace::Abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}
