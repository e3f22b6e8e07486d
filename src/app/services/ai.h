#pragma once
// What the life cycle asks of the AI database.
#include "foundation/rootbase.h"

class AIDatabaseService : public RootBase {
 public:
  virtual void Init() {}  // reads the track's waypoints
  virtual void Restart() {}
  virtual void LearningUpdate() {}
  virtual void Release() {}
};
