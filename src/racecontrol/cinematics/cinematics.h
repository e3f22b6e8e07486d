#pragma once
// Cinematics: what the viewer sees before the start while the grid
// walkthrough runs. A track may carry an event file ("<track>.cin", next to
// its scene file) with named lists of camera moves, commentary and the walk
// down the grid; one list plays at a time. Race control starts over and
// reloads at each Restart, steps the list once per walkthrough frame (the
// first step starts it) and stops it as the walkthrough finishes or is
// skipped.
//
// The file is outside input: it names cameras, places and event types, never
// a file, and every list it holds plays to an end (at most kMaxSteps event
// steps a frame, each event a bounded number of times). Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/datatree/datatree.h"
#include "racecontrol/cinematics/cinematicevent.h"
#include "racecontrol/cinematics/gridwalk.h"

class Cinematics {
 public:
  enum State : std::int32_t {
    kFinished = -1,  // failed, or the last event is done
    kNew = 0,
    kReset = 1,
    kLoaded = 2,
    kRunning = 4,
    kEnded = 5,  // SCRIPT_END
  };
  static constexpr std::int32_t kMaxSteps = 10;

  Cinematics();
  ~Cinematics();
  Cinematics(const Cinematics&) = delete;
  Cinematics& operator=(const Cinematics&) = delete;

  // Clocks to 0, state kReset; gives the cameras and the viewed car back as
  // they were before the presentation began and empties the event tree.
  void Reset();
  // Reads the event file of the session's track and starts its list of that
  // name; state kFinished when the file or the list is missing.
  void LoadForTrack(const char* listName);
  // Reads an event file (false when it is missing or empty).
  bool LoadFile(const char* fileName);
  // Finds the list and reads its first event: state kLoaded, else kFinished.
  bool Start(const char* listName);
  // A loaded presentation begins: the active camera and the viewed car are
  // kept to give back later. True while running.
  bool Begin();
  // One frame of frameTime seconds; begins a loaded presentation first.
  // Returns the state.
  std::int32_t Update(float frameTime);
  bool IsRunning() const { return state == 3 || state == kRunning; }
  // Seconds since it began.
  float RunTime() const { return runTime; }
  // Ends a running grid walk, then Reset.
  void Stop();

  // What events resolve while they are read: a "Camera" text (0: none), the
  // slot id of the car in a place from 1 (-1: none) and the player's slot id.
  std::int32_t ResolveCamera(const char* text) const;
  std::int32_t SlotInPlace(std::int32_t place) const;
  std::int32_t PlayerSlot() const;

  // The event file's name for a track file: the part after the file name's
  // last "." becomes "cin" (added when there is none).
  static std::string EventFileName(const char* trackFile);

  std::int32_t state = kNew;
  GridWalk gridWalk;
  DataTree events;
  const DataNode* list = nullptr;
  std::unique_ptr<CinematicEvent> event;
  std::int32_t startingCamera = 0;
  std::int32_t lastCamera = 0;
  std::int32_t startingViewedSlot = -1;
  float runTime = 0.0f;
  float eventClock = 0.0f;
  bool holdsCameraControl = false;

 private:
  // One step on the current event; false when the frame ends with it.
  bool Step();
  void Schedule();
  bool Fire();
  void Complete();
  void Finish(std::int32_t endState);
  float frameTime_ = 0.0f;
};
