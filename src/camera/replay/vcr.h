#pragma once
// Vcr: the recorder and the player of replays.
//
// Recording: every frame the cars are sampled at the fidelity's interval and
// the records of both message queues are collected (car states come only from
// the samples); all of it waits in a ring of 256 buckets, where car samples
// that interpolation reproduces within the fidelity's tolerances are thinned
// out, and leaves the ring as time-stamped blocks appended to a plain
// temporary file, with an index of where each block starts. Closing saves the
// temporary file as a replay file (header, then the blocks), or discards it.
//
// Playing: a replay (a plain copy) is opened, its header and block index read;
// every step brings the cars to the playback time by interpolating between
// the two recorded samples around it, moves the recorded trackside objects,
// and dispatches the recorded messages of the span just crossed again, so
// race control, effects and displays react through their usual handlers.
//
// The lap-timing arrays of all cars are kept here for the timing display,
// both from live records and from a replay read. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/carstate.h"
#include "camera/replay/framebucket.h"
#include "camera/replay/objecttracks.h"
#include "camera/replay/replaybytes.h"
#include "camera/replay/replayformat.h"
#include "camera/replay/studioprojectblock.h"
#include "camera/replay/timingarray.h"
#include "foundation/files/filestream.h"

class Slot;

struct BlockIndexEntry {
  float time = 0.0f;
  std::int32_t offset = 0;
  std::uint16_t count = 0;
};

class Vcr {
 public:
  static constexpr std::int32_t kSlots = replayformat::kSlotCount;
  static constexpr std::int32_t kTimingSlots = 104;
  static constexpr std::int32_t kBucketCount = 256;
  static constexpr float kBucketReach = 1.5f;
  static constexpr float kDriverRefresh = 0.15f;
  static constexpr float kSamplePassGap = 0.01f;
  static constexpr float kRemoteStaleAge = 4.0f;
  static constexpr float kStalePosition = 1e18f;
  static constexpr std::int32_t kPruneRotation = 12;
  static constexpr std::int32_t kPruneWindow = 12;
  static constexpr std::int32_t kPruneMinimum = 9;
  static constexpr std::int32_t kMaxScanBlocks = 64;
  static constexpr float kEventSpan = 1.667f;
  static constexpr float kHotLapBefore = 3.0f;
  static constexpr float kHotLapAfter = 1.5f;
  static constexpr std::int32_t kCopyPiece = 1024;
  enum StreamMode { kNone = 0, kRecordingMode = 1, kPlaybackMode = 2 };

  struct Fidelity {
    float interval;
    float position;
    float rotation;
  };
  static Fidelity FidelityOf(std::int32_t level);

  // What the recorder and the saves read from the player's settings.
  struct Settings {
    bool superPlayer = true;
    bool compress = true;
    bool recordToMemory = false;
  };

  // A driver record with the sample pair playback keeps for it.
  struct Driver {
    ReplayDriverRecord record;
    CarState pair;
  };

  // What a recording asks of the session; the program's form reads the
  // dynamics manager, tests give their own.
  struct Session {
    // Fills the list with the slot ids that take part, in order.
    std::function<void(std::vector<std::int32_t>&)> activeSlots;
    std::function<Slot*(std::int32_t)> slot;
    std::function<std::int32_t()> playerSlot;
  };

  Vcr();
  ~Vcr();
  Vcr(const Vcr&) = delete;
  Vcr& operator=(const Vcr&) = delete;

  Settings settings;
  Session session;
  // The header values a recording writes (mod, season, scene, waypoints,
  // session); Open for recording takes the player slot itself.
  ReplayHeader recordingHeader;

  // --- Recording ---
  // Opens a recording whose replay is to be saved under outputName; false
  // when the temporary file cannot be made.
  bool OpenRecording(const std::string& outputName, const std::string& tempName);
  void ResetRecording();
  void SetFidelity(std::int32_t level);
  std::int32_t FidelityLevel() const { return fidelity_; }
  // One frame of a queue: `next` yields its records in order without taking
  // them. withSlots: refresh the driver records; withSamples: sample the cars.
  void Record(const std::function<bool(VehicleMessage&)>& next, bool withSlots, float t, bool withSamples);
  // A message into the bucket it belongs to (see the recorder's rules).
  void AddEvent(const VehicleMessage& message, float t);
  // Starts a bucket at t (writing the oldest when the ring is full).
  void NextBucket(float t);
  // Thins the pending samples of one slot.
  void PruneSamples(std::int32_t slot, std::int32_t controlKind, bool isPlayer);
  // Writes every pending bucket; the recorded range follows the index.
  void Flush();
  // Ends whatever is open; a recording with a range is saved when save is set.
  // False when a recording that was to be saved could not be.
  bool Close(bool save);
  // The last Close wrote the replay file.
  bool LastCloseWrote() const { return lastCloseWrote_; }
  // The player's best lap, from kHotLapBefore before it to kHotLapAfter after,
  // into its own replay file; false (no file left) when nothing was copied.
  bool SaveHotLap(std::int32_t slot, const std::string& fileName);
  void DeleteTempFile();
  void SuspendRecording() { suspended_ = true; }
  // An instant-replay frame plays what the recording holds so far: the
  // pending buckets are written and the temporary file is read beside the
  // writing; false when it cannot be read. EndInstantFrame stops the reading.
  bool BeginInstantFrame();
  void EndInstantFrame();

  // --- Playback ---
  // Writes a replay file (compressed or not) as the plain file playback
  // reads; false when it could not be read or written whole.
  static bool ExpandToPlain(const std::string& source, const std::string& target);
  // Opens a plain replay file; false (with Error()) when it is refused.
  bool OpenPlayback(const std::string& fileName);
  // Writes the replay being played, whole and gzip-compressed, to a file
  // (the loaded replay itself to re-save it). The new file is written beside
  // and takes the name only when complete, so a failed save leaves an
  // existing file as it was.
  bool SaveFile(const std::string& fileName);
  // The replay file the playback copy came from; a changed studio project is
  // written back into it when the playback closes (while resave is set).
  std::string loadedFileName;
  bool resave = true;
  // The player slot the replay stored, else the lowest with a driver record.
  std::int32_t CheckPlayerSlot();
  // Brings the world to the current time (no-op when paused and no full update asked).
  void ApplyPlaybackTime();
  // The car's state at time t from its pair; false when it is not shown.
  bool SlotStateAt(std::int32_t slot, float t, VehicleMessage& out) const;
  // Places one car at the current time (or parks it).
  void ApplySlotState(Slot& slot);
  void GatherSamples(float x);
  // The recorded records of the span between the previous and this time.
  void ReplayEvents(float t);
  void SeekTo(double t);
  void SetFullUpdate() { fullUpdate_ = true; }
  // The events of one block of the index; false when it could not be read whole.
  bool ReadBlockAt(std::int32_t entry, std::vector<VehicleMessage>& events);

  // --- Timing ---
  void AddTiming(const VehicleMessage& message);
  TimingValues GetTimingAt(std::int32_t slot, float c) const;
  void ClearTimings();

  // --- State ---
  std::int32_t Mode() const { return streamMode_; }
  bool IsOpen() const { return stream_.IsOpen(); }
  const std::string& Error() const { return error_; }
  const ReplayHeader& Header() const { return header_; }
  const std::vector<BlockIndexEntry>& Index() const { return index_; }
  const std::vector<Driver>& Drivers(std::int32_t slot) const { return drivers_[static_cast<std::size_t>(slot)]; }
  const Driver* DriverAt(std::int32_t slot, float t) const;
  const std::string& TempFileName() const { return tempName_; }
  const std::string& OutputFileName() const { return outputName_; }
  std::uint32_t BlockCount() const { return blockCount_; }
  std::uint32_t EventCount() const { return eventCount_; }
  const FrameBucket& Bucket(std::int32_t n) const { return *buckets_[static_cast<std::size_t>(n)]; }
  std::int32_t CurrentBucket() const { return currentBucket_; }
  std::int32_t OldestBucket() const { return oldestBucket_; }
  ObjectTracks& Objects() { return objects_; }
  // Where each recorded block's events go in playback; the program's form
  // queues them for the local dispatch.
  std::function<void(const VehicleMessage&)> replayedEvent;
  // Runs after a span's events are queued: the local dispatch.
  std::function<void()> dispatchReplayed;
  // A recorded object state to place.
  ObjectTracks::Apply applyObject;
  // Cars that take their state from the replay (called per slot).
  std::function<void(Slot&, bool crossed)> vehicleEventStep;
  // Brings the loaded field to the driver records at the playback time, at
  // the start of each played step (not in an instant replay, which shows the
  // live session's own cars).
  std::function<void(float)> followDriverRecords;

  float start = 0.0f;
  float end = 0.0f;
  double currentTime = 0.0;
  double previousTime = 0.0;
  bool instantActive = false;

 private:
  void UpdateDriverRecords(float t);
  std::int32_t PendingCount();
  bool WriteOldestBucket(bool force);
  bool CanDropSample(const VehicleMessage& earlier, const VehicleMessage& middle, const VehicleMessage& later,
                     bool playerKeepsAll) const;
  // Copies the blocks of the index in [a, b] from the recording's temporary
  // file or the playback copy; false unless every one was copied.
  bool CopyBlocks(FileStream& target, float a, float b);
  bool WriteHeader(FileStream& out, float a, float b);
  bool ReadHeader();
  // The index entry to start scanning from for time x (see the player).
  std::int32_t FindFirstAtOrAfter(float x);
  bool ScanBlock(std::int32_t entry, float x, const std::vector<bool>& needs);

  FileStream stream_;
  // Reads the recording's temporary file during an instant-replay frame.
  FileStream instantReader_;
  std::int32_t streamMode_ = kNone;
  std::string tempName_;
  std::string outputName_;
  // The plain file a playback reads.
  std::string playbackName_;
  std::string error_;
  ReplayHeader header_;
  EmptyStudioProject project_;
  std::uint32_t blockCount_ = 0;
  std::uint32_t eventCount_ = 0;
  std::int32_t fidelity_ = 1;
  float sampleInterval_ = 0.125f;
  std::array<float, kSlots> accumulated_{};
  float lastSamplePass_ = 0.0f;
  std::int32_t pruneRotation_ = 0;
  float lastDriverRefresh_ = -999.99f;
  bool suspended_ = false;
  std::array<std::unique_ptr<FrameBucket>, kBucketCount> buckets_;
  std::int32_t currentBucket_ = -1;
  std::int32_t oldestBucket_ = -1;
  std::vector<BlockIndexEntry> index_;
  std::int32_t cursor_ = -1;
  std::array<std::vector<Driver>, kSlots> drivers_;
  ObjectTracks objects_;
  std::array<TimingArray, kTimingSlots> timings_;
  bool fullUpdate_ = true;
  bool lastCloseWrote_ = false;
  ReplayBytes scratch_;
  // The slots of the frame; kept so that a frame allocates nothing.
  std::vector<std::int32_t> activeIds_;
  std::vector<VehicleMessage> blockEvents_;
};
