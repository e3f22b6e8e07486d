#pragma once
// ObjectsRaceView: what the collision objects ask of race control and the
// cameras when they take received states: whether the steward's solo flag
// is on and which slot is viewed. The plain form has no solo flag.
#include <cstdint>

class ObjectsRaceView {
 public:
  virtual ~ObjectsRaceView() = default;
  virtual bool SoloFlag() const { return false; }
  virtual std::int32_t ViewedSlotId() const { return -1; }
};
