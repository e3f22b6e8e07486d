#pragma once
// What the program entry and the life cycle ask of the menu module and the
// user-interface application object.
#include "app/gamemodule.h"

class OptionsService : public GameModule {
 public:
  using GameModule::GameModule;
  virtual void ParseCommandLine(const char* /*text*/) {}
  // Setup runs the front-end menus until the player starts a session (0) or
  // quits (1).
  // Update returns the next game state: 5 go on, 4 restart the session, 6 end it.
  virtual int Update() { return 5; }
  // 1 when it moved past a session that is switched off (Restart runs again).
  virtual int SkipDisabledSessions() { return 0; }
  virtual void DrawUserInterface() {}

  bool monitorMode = false;        // the menu pages are shown instead of the race view
  bool drawUserInterface = false;  // the pages are to be drawn
};

class AppUIService : public RootBase {
 public:
  virtual void ParseCommandLine(const char* /*text*/) {}
};
