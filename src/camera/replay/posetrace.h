#pragma once
// PoseTrace: the text record of a replay played from its start to its end,
// written by the automatic start's replay mode so that two playbacks, the
// replay's own samples and a race's results can be compared afterwards
// (tools/replaycheck). One line per record, fields split by one space:
//
//   velora-pose-trace 1
//   replay <replay file name, without its folder>
//   driver <slot> <driver name to the line's end>           one per driver record
//   frame <playback time>                                    one per played frame
//   car <slot> <x> <y> <z> <orientation> <lap> <lap elapsed> <lap time>
//   sample <slot> <time> <x> <y> <z> <orientation>          one per recorded sample
//   end <frames> <samples>
//
// A frame lists the cars shown at its time in slot order: the position the
// player gives the car, its orientation hash, and the timing read-out at that
// time (lap number, seconds into the lap, the lap's time; -1 when unknown).
// The sample lines follow the frames: for every car sample the replay holds
// (stale and uncovered ones left out, as the player leaves them), the pose the
// player gives at the sample's own time. Floats are written with nine
// significant digits (a float read back is the same float), times of frames
// with seventeen (a double). The orientation hash is FNV-1a 64 over the three
// orientation angles' float bits, little-endian, as 16 hex digits.
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/messages/vehiclemessage.h"

class Vcr;

namespace posetrace {

inline constexpr const char* kFirstLine = "velora-pose-trace 1";
// The longest line a trace may hold (a reader refuses longer ones).
inline constexpr std::size_t kMaxLine = 512;

// The orientation hash of a car state.
std::uint64_t OrientationHash(const VehicleMessage& state);
// "<x> <y> <z> <orientation>" of a car state.
std::string PoseFields(const VehicleMessage& state);
// A sample line (without its line end).
std::string SampleLine(std::int32_t slot, float time, const VehicleMessage& state);
// True for a recorded car sample the player places a car from: a car state
// of a slot covered by a driver record at its time, not marked stale.
bool IsPlayedSample(const Vcr& vcr, const VehicleMessage& event);

}  // namespace posetrace

class PoseTrace {
 public:
  PoseTrace() = default;
  ~PoseTrace();
  PoseTrace(const PoseTrace&) = delete;
  PoseTrace& operator=(const PoseTrace&) = delete;

  // Starts a trace file for the replay the Vcr has open; false (traced) when
  // the file cannot be made.
  bool Open(const std::string& fileName, const std::string& replayName, const Vcr& vcr);
  bool IsOpen() const { return file_ != nullptr; }
  // One played frame at the Vcr's current time.
  void WriteFrame(const Vcr& vcr);
  // The sample lines, read from the plain replay file the playback reads,
  // and the end line; closes the file. False when it could not be written
  // whole (the file then has no end line).
  bool Finish(const std::string& plainReplay);
  // Closes without an end line (a playback cut short).
  void Abandon();
  const std::string& FileName() const { return fileName_; }

 private:
  void Line(const std::string& text);

  std::FILE* file_ = nullptr;
  std::string fileName_;
  std::uint32_t frames_ = 0;
  bool failed_ = false;
};
