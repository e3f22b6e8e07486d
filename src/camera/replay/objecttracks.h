#pragma once
// ObjectTracks: the movable trackside objects a replay moves, one track per
// object kind (message type 0-5) and id (payload bytes 0-1), each with the two
// recorded states that bracket the playback time. A track whose other side has
// not been found for a while is dropped.
#include <cstdint>
#include <functional>
#include <vector>

#include "app/carstate.h"

class ObjectTracks {
 public:
  static constexpr float kStaleSeconds = 2.5f;
  struct Track {
    CarState pair;
    std::int32_t type = 0;
    std::uint16_t id = 0;
    float lastUse = 0.0f;
  };
  using Apply = std::function<void(std::int32_t type, const VehicleMessage& state)>;

  void Clear();
  // Moves each track's pair towards time x (see the player).
  void Prepare(float x);
  void AddSample(const VehicleMessage& message);
  bool HasAllEarlier() const;
  bool HasAllLater() const;
  void DropStale();
  // Hands each track's state at the tracks' time to apply.
  void ApplyAll(const Apply& apply);
  const std::vector<Track>& Tracks() const { return tracks_; }

 private:
  std::vector<Track> tracks_;
  float time_ = -1e37f;
};
