#pragma once
// What the life cycle, the sessions and the content loading ask of the AI
// database and the computer drivers.
#include <cstdint>
#include <string>

#include "foundation/base/randgenerator.h"
#include "foundation/containers/rootbase.h"
#include "foundation/math/vector3.h"

class AIDatabaseService : public RootBase {
 public:
  // Reads the track's waypoints; non-zero when the file holds values no race
  // can run on (the player has been told).
  virtual int Init() { return 0; }
  virtual void Restart() {}
  virtual void LearningUpdate() {}
  // One AI car is learning the track.
  virtual bool LearningModeOn() const { return false; }
  virtual void Release() {}
  // Lays the path display (the groove strips) anew over that waypoint range
  // (1, 0: the whole closed path).
  virtual void DrawPathDebug(std::int32_t /*first*/, std::int32_t /*last*/) {}
  // Resets the computer driver of the slot after its car was placed (start
  // -1: the nearest waypoint).
  virtual void ResetPathState(std::int32_t /*slot*/, std::int32_t /*start*/) {}
  // The lap length of the track's main path in metres; 0 when unknown.
  virtual float TrackLength() const { return 0.0f; }
  // The lap distance of sector line 1 or 2 (0 when unknown), and where the
  // first pit lane leaves the track (the score distance of its first
  // waypoint; 0 when there is none).
  virtual float SectorLineDistance(std::int32_t /*line*/) const { return 0.0f; }
  virtual float PitEntryDistance() const { return 0.0f; }
  // The reference lap value of the track's AI line; 0 when there is none.
  virtual float ReferenceLapValue() const { return 0.0f; }
  // Track locations, as position and Euler angles: grid place n (0 on; the
  // answer is 1 when the alternate grid gave it, else 0), the pit spot of pit
  // group g, garage spot s (0..2) of group g, auxiliary location n. A track
  // without such a spot answers zeros (see IsLocationSet).
  // The player's pit box lies on the left of the pit lane.
  virtual bool PlayerPitSide() { return false; }
  virtual std::int32_t GetGridLocation(std::int32_t /*n*/, Vector3& position, Vector3& angles) const {
    position = angles = Vector3{};
    return 0;
  }
  virtual void GetPitLocation(std::int32_t /*g*/, Vector3& position, Vector3& angles) const {
    position = angles = Vector3{};
  }
  virtual void GetGarageLocation(std::int32_t /*g*/, std::int32_t /*s*/, Vector3& position, Vector3& angles) const {
    position = angles = Vector3{};
  }
  virtual void GetAuxLocation(std::int32_t /*n*/, Vector3& position, Vector3& angles) const {
    position = angles = Vector3{};
  }
  virtual void GetTeleportLocation(std::int32_t /*n*/, Vector3& position, Vector3& angles) const {
    position = angles = Vector3{};
  }
  // Whether the odd grid places line up on the first line's side (the pole
  // sits on the left of the main path, or the side cannot be told).
  virtual bool OddPlacesFirstLine() const { return true; }
};

// Whether a location answer names a spot: the zeros of a missing one do
// (a height alone does not make a spot).
inline bool IsLocationSet(const Vector3& position, const Vector3& angles) {
  return position.x != 0.0f || position.z != 0.0f || !(angles == Vector3{});
}

// The computer drivers as the front end reaches them.
class AIChatService : public RootBase {
 public:
  // Every active car's driver may answer a line the local player submitted.
  virtual void ReplyToChat(const char* /*line*/) {}
};

// The computer drivers' phrase table, loaded with the content.
class DialogPhrasesService : public RootBase {
 public:
  virtual void Load(const char* /*fileName*/) {}
  virtual void Clear() {}
  // A phrase of the type named exactly so, one alternative of each of its
  // lines drawn from `rand`; "" for an unknown type.
  virtual std::string GetRandomPhrase(const char* /*type*/, RandGenerator& /*rand*/) { return {}; }
};
