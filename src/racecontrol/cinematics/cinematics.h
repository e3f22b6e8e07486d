#pragma once
// Cinematics: the pre-race presentation the grid walkthrough shows. Until
// it is built it holds no events: it never runs, and its steps do nothing.
class Cinematics {
 public:
  void Reset() {}
  // Reads the named event list of the loaded track.
  void LoadForTrack(const char* /*listName*/) {}
  void Update(float /*frameTime*/) {}
  bool IsRunning() const { return false; }
  // Seconds since it began.
  float RunTime() const { return 0.0f; }
  void Stop() {}
};
