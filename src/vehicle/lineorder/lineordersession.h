#pragma once
// LineOrderSession: what the line order asks of the session around it: the
// safety car's state and race control's note of when the lines last
// changed. Race control registers its implementation; the plain form is a
// session without a safety car whose line changes nobody notes.
class LineOrderSession {
 public:
  virtual ~LineOrderSession() = default;
  // The safety car is out leading the field.
  virtual bool SafetyCarDeployed() { return false; }
  // The safety car's distance round the lap as a car counted in lap sector
  // `pathIndex` measures it.
  virtual float SafetyCarLapDistanceOnPath(int /*pathIndex*/) { return 0.0f; }
  // A car was given a new car to follow at that session time.
  virtual void NoteLineChange(float /*time*/) {}
};
