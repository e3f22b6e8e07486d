#pragma once
// RemoteSamples: per slot, the newest accepted vehicle state of a remote
// car (a CarState pair), its shown pose (RemoteSmoothing) and whether the
// car is shown and takes part in collisions; with the latency queries the
// standings display asks. Fed by the receipt of location records, read by
// each remote car's vehicle update. Main thread only.
#include <array>
#include <cstdint>

#include "app/carstate.h"
#include "net/session/remotesmoothing.h"
#include "net/session/sessionparts.h"

class LinkStats;
class LinkStatsSession;

class RemoteSamples final : public NetRemoteSamples {
 public:
  static constexpr int kSlots = 105;
  struct Flags {
    bool collidable = false;
    bool shown = false;
  };

  RemoteSamples(LinkStats& stats, LinkStatsSession& session);

  // Every slot's stored state emptied.
  void ResetAllSamples() override;
  // A slot loaded or unloaded: its smoothing and its stored state restart.
  void ResetSlot(std::int32_t slot);
  // A received location record of a remote slot, at the session time:
  // offered to the slot's state; a state that is not finite or lies far
  // outside any track is dropped with a trace. True when accepted.
  bool StoreVehicleSample(std::int32_t slot, const VehicleMessage& record, float sessionTime);
  // The state to show at t: false when the slot holds no state. Writes the
  // slot's flags (sessionType: this machine's current one).
  bool SmoothRemoteVehicle(std::int32_t slot, VehicleMessage& out, float t, std::int32_t sessionType);
  Flags FlagsOf(std::int32_t slot) const;

  // The slot's stored state; null when empty.
  const VehicleMessage* GetRemoteSampleState(std::int32_t slot) const;
  bool LatestStateTime(std::int32_t slot, double& time) const;
  // A contact moved or knocked the car: the stored state and the shown one
  // follow.
  void MoveSample(std::int32_t slot, const Vector3& offset);
  void AddSampleVelocity(std::int32_t slot, const Vector3& change);
  RemoteSmoothing* Smoothing(std::int32_t slot);

  // Seconds; 0 for a slot without owner.
  float GetSlotLatency(std::int32_t slot);
  // threshold < 0: the collision fade threshold.
  bool IsLaggy(std::int32_t slot, float threshold);

 private:
  struct Entry {
    CarState state;
    RemoteSmoothing smoothing;
    Flags flags;
  };
  Entry* At(std::int32_t slot);
  const Entry* At(std::int32_t slot) const;
  std::int32_t OwnerForLatency(std::int32_t slot);

  LinkStats& stats_;
  LinkStatsSession& session_;
  std::array<Entry, kSlots> entries_{};
};
