#pragma once
// The menu module. Until the menu pages exist, its answers come from the
// front-end script; a quick race it starts is followed to its end.
#include "app/services/menus.h"
#include "menus/frontendscript.h"
#include "menus/racewatch.h"

class Options final : public OptionsService {
 public:
  Options() : OptionsService("Options") {}

  // "seed=N": the seed of the random draws of a quick race or of a session
  // a script starts (default 1, any unsigned 32-bit number). "drive=1":
  // without a script the player drives the quick race in a window, which
  // must open. "clients=N": the clients a network weekend's host waits for
  // in its practice (0..32, default 0: the practice's whole time limit).
  std::string ParseCommandLine(const char* text) override;
  int Setup() override;
  // A session (re)starts with control at the front end's pages.
  int Restart() override;
  // The first frame out of the pages hands control to the car.
  int Update() override;
  int ExitStatus() const override;
  void RequestSessionRestart() override { restartRequested_ = true; }
  // Without a script of the user's, the weekend's script (see
  // frontendscript.h) stands in for the multiplayer pages.
  void RunNetworkWeekend(bool host, bool opened) override;
  // The scripted menus take the session out of realtime; once the network
  // session is gone too, the session ends at the next frame and the front
  // end is back at its main menu, which fails the exit status (the session
  // was not run to its end).
  void BounceBackToMain(bool retire) override;

 private:
  // The menus' start of the replay that the automatic start chose; empty
  // when it can start, else why not.
  std::string SetUpReplay();
  // The next state while a replay plays: on until it reaches its end.
  int FollowReplay();

  FrontEndScript script_;
  RaceWatch raceWatch_;
  bool controlWithPages_ = false;
  bool restartRequested_ = false;
  // The command line's automatic host or join is started once, when the
  // menus first come up.
  bool automaticSessionTried_ = false;
  int setUpFailures_ = 0;
  // A replay session runs, and whether its playback stopped before its end.
  bool followingReplay_ = false;
  bool replayFailed_ = false;
  std::uint32_t seed_ = 1;
  bool drive_ = false;
  int weekendClients_ = 0;
  bool bouncedBack_ = false;
  bool sessionLost_ = false;
};
