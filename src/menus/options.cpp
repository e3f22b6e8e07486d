#include "menus/options.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/autostart.h"
#include "app/game.h"
#include "app/osman.h"
#include "app/services/camera.h"
#include "app/services/net.h"
#include "app/services/racecontrol.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "foundation/text/numberswitch.h"
#include "menus/networktrack.h"
#include "menus/quickrace.h"
#include "profile/playerfile/playerfile.h"

std::string Options::ParseCommandLine(const char* text) {
  if (text == nullptr) return {};
  const NumberSwitch seed = ReadNumberSwitch(text, "seed=", 0, UINT32_MAX);
  if (seed.value) seed_ = static_cast<std::uint32_t>(*seed.value);
  const NumberSwitch drive = ReadNumberSwitch(text, "drive=", 0, 1);
  drive_ = drive.value && *drive.value == 1;
  if (drive_) script_.DriveByDefault();
  return !seed.refusal.empty() ? seed.refusal : drive.refusal;
}

namespace {

// The player cannot drive what they cannot see: a run that asks to drive and
// has no window stops with the reason and how to get one.
bool WindowForDriving() {
  if (!osMan.Windows().IsHeadless()) return true;
  const char* message =
      "drive=1: the race needs a window, and none could be opened (no display, or VELORA_HEADLESS=1); start it "
      "on a desktop, or under xvfb-run";
  std::fprintf(stderr, "%s\n", message);
  TRACE(1, "%s", message);
  return false;
}

}  // namespace

int Options::Setup() {
  Entered("Setup");
  autoStart.Clear();
  autoStart.CheckMainMenu();
  if (!automaticSessionTried_) {
    automaticSessionTried_ = true;
    NetCommService& net = Linked<NetCommService>();
    if (!net.AutoHost()) net.AutoJoin();
  }
  if (drive_ && !WindowForDriving()) {
    ++setUpFailures_;
    return 1;
  }
  int answer = script_.NextMenuAnswer();
  resultsWritten = false;
  raceWatch_.Reset(seed_);
  // A session that cannot start is not started: the user and the trace both
  // learn why.
  const auto refuse = [this, &answer](const std::string& failure) {
    if (failure.empty()) return;
    std::fprintf(stderr, "%s\n", failure.c_str());
    TRACE(1, "%s", failure.c_str());
    ++setUpFailures_;
    answer = 1;
  };
  followingReplay_ = false;
  if (answer == 0 && script_.ReplayChosen()) {
    refuse(SetUpReplay());
  } else if (answer == 0 && script_.QuickRaceChosen()) {
    refuse(SetUpQuickRace(Linked<PlayerFile>(), seed_, script_.PlayerChosen()));
  } else if (answer == 0) {
    // A network session races on the track its description names.
    refuse(SetUpNetworkTrack(Linked<PlayerFile>()));
    // A session the script starts draws from the same seed as a quick race,
    // so that a scripted test day runs the same way every time.
    if (answer == 0) randomSource.Fill(seed_, seed_);
  }
  osMan.PumpMessages();
  return answer;
}

std::string Options::SetUpReplay() {
  if (Linked<ReplayService>().GetState() != ReplayService::kPlaying)
    return "Replay: the automatic start chose no replay to play (Config.ini [AUTOLAUNCH] needs Mode=Replay, "
           "LaunchTime=0 and a replay named by VCRFILE or found by VCRCYCLE)";
  // The profile's quick race gives the session its field; the replay then
  // puts its own track and cars into it. In the replay mode the session
  // writes no results of its own.
  followingReplay_ = true;
  PlayerFile& playerFile = Linked<PlayerFile>();
  std::string failure = SetUpQuickRace(playerFile, seed_, false);
  if (failure.empty()) playerFile.SetGameMode(kModeReplay);
  return failure;
}

int Options::FollowReplay() {
  const ReplayService& replay = Linked<ReplayService>();
  if (replay.GetState() != ReplayService::kPlaying) {
    const char* message = "Replay: the chosen replay cannot be played; the session ends";
    std::fprintf(stderr, "%s\n", message);
    TRACE(1, "%s", message);
    replayFailed_ = true;
  } else if (replay.ReachedEnd()) {
    TRACE(1, "Front end: the replay played to its end");
  } else {
    return Game::kRun;
  }
  followingReplay_ = false;
  return Game::kPost;
}

int Options::Restart() {
  controlWithPages_ = true;
  return OptionsService::Restart();
}

int Options::Update() {
  if (restartRequested_) {
    restartRequested_ = false;
    return Game::kRestart;
  }
  if (controlWithPages_ && !monitorMode) {
    controlWithPages_ = false;
    Linked<StewardService>().HoldTrackWorkers();
  }
  if (followingReplay_) return FollowReplay();
  if (script_.FollowingRace()) {
    const int next = raceWatch_.Update();
    if (next != Game::kRun) script_.RaceEnded();
    return next;
  }
  return script_.NextFrameState();
}

int Options::ExitStatus() const {
  if (setUpFailures_ > 0 || replayFailed_) return 1;
  if (raceWatch_.ExitStatus() != 0) return raceWatch_.ExitStatus();
  return script_.Interrupted() ? osMan.QuitExitStatus() : 0;
}
