#pragma once
// Base of every game module. The program drives all modules through the same
// steps, in this order over a run:
//   Enter   - program start, once
//   Setup   - every time the player comes back to the menus
//   Init    - a session is about to be loaded
//   Restart - the session (re)starts
//   Post    - the session is over
//   Exit    - program end, once
// Many modules add a step of their own that runs every frame. Enter, Setup,
// Init and Restart answer 0 to carry on; any other value stops the sequence.
// Post and Exit report nothing.
//
// The defaults here do no work: they write "Entered <class>::<step>()" at
// trace level 2 and answer 0, so a subsystem only overrides what it needs.
#include "foundation/containers/rootbase.h"

class GameModule : public RootBase {
 public:
  explicit constexpr GameModule(const char* className) : className_(className) {}

  virtual int Enter() { return Entered("Enter"); }
  virtual int Setup() { return Entered("Setup"); }
  virtual int Init() { return Entered("Init"); }
  virtual int Restart() { return Entered("Restart"); }
  virtual void Post() { Entered("Post"); }
  virtual void Exit() { Entered("Exit"); }

  const char* ClassName() const { return className_; }

 protected:
  // Writes the step's trace line; returns 0 so steps can end with it.
  int Entered(const char* step) const;

 private:
  const char* className_;
};
