#pragma once
// What the program entry and the life cycle ask of the menu module and the
// user-interface application object.
#include <cstdint>
#include <string>

#include "app/gamemodule.h"

class OptionsService : public GameModule {
 public:
  OptionsService() : GameModule("Options") {}
  using GameModule::GameModule;
  // Takes the module's switches; returns the line that refuses a bad value
  // (the program does not start then), empty when all were taken.
  virtual std::string ParseCommandLine(const char* /*text*/) { return {}; }
  // Setup stays in the menus until a session is launched (returns 0) or the
  // player quits (returns 1).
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
  // Abandons the running session and shows the main menu again.
  virtual void BounceBackToMain(bool /*flag*/) {}
  // The automatic start's network weekend in place of the multiplayer
  // pages: as host (practice until the clients have loaded, then the race)
  // or as a client (its car handed to its AI driver); the program ends
  // after the race. Not opened: the session could not be hosted or joined,
  // and the program ends with a failing exit status.
  virtual void RunNetworkWeekend(bool /*host*/, bool /*opened*/) {}
  // The running session ends at the end of this frame and starts again
  // (as the session type now set): the network session moved on.
  virtual void RequestSessionRestart() {}
  // The clean-up step after BounceBackToMain: system cursor shown, monitor
  // mode off, career statistics refreshed, music started.
  virtual void CleanUpAfterSession() {}
  // The program's exit status when its life cycle ended without a failing
  // step: non-zero when the front end gave up a session it was asked to run.
  virtual int ExitStatus() const { return 0; }
  // A line for the multiplayer chat box.
  virtual void AddChatLine(const char* /*text*/) {}

  bool monitorMode = false;        // menus replace the race view on screen
  bool drawUserInterface = false;  // the pages are to be drawn
  // How the player leaves a running session: the exit state (1 and 2 go on
  // in the session), the exit chosen, and the session's results written.
  std::int32_t exitState = 0;
  bool exitChosen = false;
  bool resultsWritten = false;
};

class AppUIService : public RootBase {
 public:
  virtual void ParseCommandLine(const char* /*text*/) {}

  // The user interface the application object runs (its UI manager).
  virtual bool HasUserInterface() const { return false; }
  // Name of the topmost page being drawn, or null if no page is up.
  virtual const char* GetTopPageName() const { return nullptr; }
  // Shows the named page; 0 when there is no such page.
  virtual int GoToPage(const char* /*name*/, bool /*withHistory*/) { return 0; }
  // Switches the in-race display set to that entry; ignored if out of range.
  virtual void SelectDisplaySet(std::int32_t /*entry*/) {}
  // Makes the user interface's render targets on the started device.
  virtual void CreateRenderTargets() {}
  // The user interface's cursor shape.
  virtual std::int32_t GetCursor() const { return 0; }
  virtual void SetCursor(std::int32_t /*cursor*/) {}
};
