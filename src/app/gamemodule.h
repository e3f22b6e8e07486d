#pragma once
// The life-cycle steps every game module has: Enter (once, at program start),
// Setup (each pass through the front-end menus), Init (load a session),
// Restart (start or restart it), Post (end the session) and Exit (once, at
// program end); most modules also have a per-frame step of their own. Enter, Setup, Init and Restart return 0 to
// go on and non-zero to stop; the results of the others are not looked at.
//
// Each step writes "Entered <class>::<step>()" at trace level 2. A module
// whose subsystem has not filled in a step keeps this default, which only
// traces its entry and goes on.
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
