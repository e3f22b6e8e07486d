#pragma once
// What the life cycle, the sessions and the content loading ask of the AI
// database and the computer drivers.
#include <cstdint>

#include "foundation/containers/rootbase.h"

class AIDatabaseService : public RootBase {
 public:
  virtual void Init() {}  // reads the track's waypoints
  virtual void Restart() {}
  virtual void LearningUpdate() {}
  virtual void Release() {}
  // Resets the computer driver of the slot after its car was placed (start
  // -1: the nearest waypoint).
  virtual void ResetPathState(std::int32_t /*slot*/, std::int32_t /*start*/) {}
  // The lap length of the track's main path in metres; 0 when unknown.
  virtual float TrackLength() const { return 0.0f; }
};

// The computer drivers' phrase table, loaded with the content.
class DialogPhrasesService : public RootBase {
 public:
  virtual void Load(const char* /*fileName*/) {}
  virtual void Clear() {}
};
