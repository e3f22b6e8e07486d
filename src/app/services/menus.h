#pragma once
// What the program entry and the life cycle ask of the menu module and the
// user-interface application object.
#include <cstdint>

#include "app/gamemodule.h"

class OptionsService : public GameModule {
 public:
  OptionsService() : GameModule("Options") {}
  using GameModule::GameModule;
  virtual void ParseCommandLine(const char* /*text*/) {}
  // Setup runs the front-end menus until the player starts a session (0) or
  // quits (1).
  // Update returns the next game state: 5 go on, 4 restart the session, 6 end it.
  virtual int Update() { return 5; }
  // 1 when it moved past a session that is switched off (Restart runs again).
  virtual int SkipDisabledSessions() { return 0; }
  virtual void DrawUserInterface() {}
  // Starts a session from the front end (monitor mode and its page by game mode).
  virtual void StartSession() {}
  // Sets the start request: the front-end loop ends after its pass and the
  // session starts.
  virtual void RequestStart() {}
  // Leaves the session and returns the front end to the main menu.
  virtual void BounceBackToMain(bool /*flag*/) {}
  // The clean-up step after BounceBackToMain: system cursor shown, monitor
  // mode off, career statistics refreshed, music started.
  virtual void CleanUpAfterSession() {}

  bool monitorMode = false;        // the menu pages are shown instead of the race view
  bool drawUserInterface = false;  // the pages are to be drawn
};

class AppUIService : public RootBase {
 public:
  virtual void ParseCommandLine(const char* /*text*/) {}

  // The user interface the application object runs (its UI manager).
  virtual bool HasUserInterface() const { return false; }
  // The name of the page on top of the draw stack; null when there is none.
  virtual const char* GetTopPageName() const { return nullptr; }
  // Shows the named page; 0 when there is no such page.
  virtual int GoToPage(const char* /*name*/, bool /*withHistory*/) { return 0; }
  // Selects that entry of the in-race display set when it exists.
  virtual void SelectDisplaySet(std::int32_t /*entry*/) {}
  // The user interface's cursor shape.
  virtual std::int32_t GetCursor() const { return 0; }
  virtual void SetCursor(std::int32_t /*cursor*/) {}
};
