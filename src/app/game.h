#pragma once
// The centre of the program: the life-cycle state and its seven steps, the
// main loop over them and the frame of a running session. Main thread only.
#include <cstdint>
#include <string>

#include "foundation/containers/rootbase.h"

class Game : public RootBase {
 public:
  // Game states: the step the program is in.
  enum State : std::int32_t { kEnter = 1, kSetup = 2, kInit = 3, kRestart = 4, kRun = 5, kPost = 6, kExit = 7 };
  // Session types: test day, practice 1-4, qualifying 1-4, warm-up, race 1-4.
  enum SessionType : std::int32_t {
    kTestDay = 0,
    kPractice1 = 1,
    kPractice4 = 4,
    kQualify1 = 5,
    kQualify4 = 8,
    kWarmup = 9,
    kRace1 = 10,
    kRace4 = 13,
  };

  constexpr Game() = default;

  // Sets showLegalSplash unless "relaunched" occurs (without regard to case).
  void ParseCommandLine(const char* text);

  int Enter();
  int Setup();
  int Init();
  int Restart();
  // The frame loop of a running session: 0 restarts the session, non-zero ends it.
  int Run();
  void Post();
  void Exit();

  // Enter and Setup once; then Init, Restart and Run sessions, Post each and
  // Setup the next, until a step fails or the menus quit; Exit in every case.
  // Returns 0 when the menus chose to quit, 1 when a step failed.
  int RunMainLoop();

  // Changes the state and lets the network session know if play is on.
  void SetState(std::int32_t newState);
  // Clearing the pause also removes the "PAUSED" console message.
  void SetPaused(bool pause);
  // Shows the legal picture once.
  void ShowLegalSplash();

  // Content (gamecontent.cpp): the content loading's calls (see
  // ContentLoadingService for the results).
  int LoadMod(const char* modFile, const char* seasonFile, bool saveCareer);
  int LoadContent();
  void UnloadContent();

  // Sessions (gamesession.cpp).
  // Saves the ending session's results, then switches to the new session
  // type: orders the cars (here or from the host), resets timing and the
  // session clock.
  void SetSession(std::int32_t type);
  // Stores the phase; while a session runs, acts on it (start spots,
  // formation lap); then the track lights.
  void SetSessionPhase(std::int32_t phase);
  // Only while a session is loaded (state 4 or 5): the replay, the results
  // file and the career's track statistics.
  void SaveSessionResults();
  // Whether the player's settings switch the current session type off.
  bool IsSessionSkipped();

  std::int32_t state = kEnter;
  // 3 = offline or host, 2 = client. Bit 0 set means this machine rules the race.
  std::int32_t networkRole = 3;
  std::int32_t sessionType = 1;
  std::int32_t sessionPhase = 0;
  bool paused = false;
  bool showLegalSplash = false;
  float version = 0.0f;
  std::int32_t programChecksum = -1;
  std::int32_t instanceId = 0;

 private:
  void EnterStep(State step, const char* name);
  void RunFrame();
  void DrawFrame();

  std::int32_t nextState_ = kRun;
  bool quitChosen_ = false;
};

extern Game game;

// The session type's name: its display form ("Qualify 2") or the key form
// of settings and results ("Qualify2"; the first qualifying and race are
// "Qualify" and "Race"); "Unknown" for any other type.
const char* SessionName(std::int32_t type, bool displayForm);

// The product title shown in the window title and the system's messages.
inline constexpr const char* kProductTitle = "Velora Circuit";
inline constexpr float kProgramVersion = 1.7f;
