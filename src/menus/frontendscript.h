#pragma once
// The front end's answers read from a script, standing in for the menu pages
// until they exist: whether to start a session or quit, what each frame's
// next state is, and events to put into the window system's queue.
//
// The script is a text file named by VELORA_FRONTEND_SCRIPT, one command a
// line ("#" starts a comment):
//   start | quit          the menus' answer: start a session or quit
//   quickrace [player]    the menus' answer: start a quick race (the profile's
//                         quick-race settings, every car computer-driven; with
//                         "player" the local player drives the profile's
//                         vehicle against them)
//   replay                the menus' answer: play the replay that the automatic
//                         start chose (Config.ini [AUTOLAUNCH] Mode "Replay"
//                         with VCRFILE or VCRCYCLE); frames go on until the
//                         playback reaches the replay's end
//   race                  frames go on until the race is over (see RaceWatch)
//   run N                 the next N frames go on (next state 5)
//   next S                one frame returns the state S (4 restart, 6 end, ...)
//   hold                  frames go on until the user asks to close the program
//   event focus-lost | focus-gained | close | key-down C | key-up C | mouse-move X Y
//   event attach-wheel    a game controller ("Velora Test Wheel", 8 axes, 32
//                         buttons, 4 hats) is attached in this process and the
//                         input devices are set up again
//   event wheel-axis A V  the attached wheel's axis A (0..7) moves to V (0..65535)
//   event wheel-button B S  its button B (0..31) goes down (S 1) or up (S 0)
//   profile-new NAME      a new player profile of that name becomes the current one
//   pause on | off        the player pauses or resumes the game
//   yellow [LAPS]         race control calls a full-course yellow (only with
//                         "Flag Rules" 2) of LAPS laps (0..99; none or 0:
//                         the mod's count)
//   report                a trace line with the game state, pause and focus,
//                         and one with the player's car when it races (its
//                         position, heading, speed, gear, lap distance and
//                         whether it is on the road)
//   chat TEXT             the local player submits the chat line TEXT (its
//                         words joined by single blanks)
//   mainview X Y Z A B C  the track scene's MAINVIEW looks from the eye point
//                         (X, Y, Z) with the view angles A, B, C (degrees)
//                         and is drawn from now on (the cameras leave it there)
//   frametime S           every frame from now on lasts S seconds of real time
//                         (a positive number; any other value is refused)
//   host [NAME [PASSWORD]]  the multiplayer pages' start button: hosts a
//                         session of that name (default "Velora Circuit")
//                         with the profile's multiplayer settings
//   join ADDRESS [PASSWORD]  the join button: joins the session at
//                         "address:port"
//   joinwait [SECONDS]    waits (real time, default 30 s) until the join is
//                         connected or refused; a refusal's text is traced
//   netreport             a trace line with the network state, this
//                         machine's slot, the session's node count and its
//                         nodes (id:slot:name)
//   control NAME          a press of the named control (its name in the
//                         controller file or its plugin name, e.g.
//                         "ToggleAIControl"), taken by the first check of it
//   weekend CLIENTS SECONDS  the host's practice: frames go on until CLIENTS
//                         client cars have loaded or SECONDS (real time)
//                         have passed, then the session moves on to the race
//   racewait SECONDS      frames go on until the session is a race (at most
//                         SECONDS of real time; longer fails the exit status)
//   linger SECONDS        right after "race": the session stays open until
//                         every other machine has left it (at most SECONDS)
//   inputs T THR BRK CLU STEER GEAR
//                         the local player's controls from simulation time T
//                         on: throttle, brake, clutch 0..1, steering -1..1,
//                         gear -1 reverse, 0 neutral, 1.. forward, -2 none
//                         (a stand-in for the input module's samples)
// Without a script the front end runs one quick race at a fixed frame time of
// half a second, then quits; when the player is to drive (DriveByDefault), it
// runs one quick race with the player in real time, then quits.
// A request to close the program ends the running session and quits; a
// termination signal that stops a start before its race is reported.
#include <cstddef>
#include <string>
#include <vector>

#include "menus/networkweekend.h"

class FrontEndScript {
 public:
  // Reads the script named by the environment, or takes the default.
  void Load();
  // Replaces the script by the given text.
  void LoadText(const std::string& text);
  // Without a script, the player drives the quick race in real time.
  void DriveByDefault() { drivingDefault_ = true; }

  // The menus' answer: 0 start a session, 1 quit.
  int NextMenuAnswer();
  // The next game state for this frame.
  int NextFrameState();
  // Whether the last menu answer was a quick race.
  bool QuickRaceChosen() const { return quickRace_; }
  // Whether that quick race has the local player driving.
  bool PlayerChosen() const { return playerDrives_; }
  // Whether the last menu answer was the automatic start's replay.
  bool ReplayChosen() const { return replay_; }
  // Whether frames are handed to the race's end ("race"); RaceEnded goes on
  // with the script.
  bool FollowingRace() const { return followingRace_; }
  void RaceEnded() { followingRace_ = false; }
  // After the race's end: whether a "linger" line comes next; it is taken
  // and its frames go on.
  bool LingerAfterRace();
  // Whether a termination signal (SIGINT, SIGTERM) cut the script's work
  // short before a race followed with "race" began: the standard error was
  // told, and the exit status is to report the signal.
  bool Interrupted() const { return interrupted_; }
  // Whether a race the script waited for did not begin.
  bool WeekendFailed() const { return weekend_.Failed(); }

 private:
  // Runs commands that only act (events, pause, report) up to the next one
  // that answers; returns that one's words, empty at the end of the script.
  std::vector<std::string> RunToAnswer();
  void Act(const std::vector<std::string>& words);
  // Whether the rest of the script starts another session before it quits.
  bool SessionAhead();
  // Tells the standard error and the trace, once, that a termination signal
  // stopped the start, and what that left undone.
  void NoteInterruption(const char* what);

  std::vector<std::string> lines_;
  std::size_t at_ = 0;
  int framesToRun_ = 0;
  bool holding_ = false;
  bool quickRace_ = false;
  bool replay_ = false;
  bool playerDrives_ = false;
  bool drivingDefault_ = false;
  bool followingRace_ = false;
  bool loaded_ = false;
  bool interrupted_ = false;
  NetworkWeekend weekend_;
  bool inWeekendWait_ = false;
};
