#include "menus/options.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
  constexpr int kMostClients = 32;
  const NumberSwitch clients = ReadNumberSwitch(text, "clients=", 0, kMostClients);
  if (clients.value) weekendClients_ = static_cast<int>(*clients.value);
  if (!seed.refusal.empty()) return seed.refusal;
  return !drive.refusal.empty() ? drive.refusal : clients.refusal;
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
  // The automatic start's network modes host or join themselves.
  if (!automaticSessionTried_ && !autoStart.IsNetworkMode()) {
    automaticSessionTried_ = true;
    NetCommService& net = Linked<NetCommService>();
    if (!net.AutoHost()) net.AutoJoin();
  }
  if (drive_ && !WindowForDriving()) {
    ++setUpFailures_;
    return 1;
  }
  bouncedBack_ = false;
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

void Options::RunNetworkWeekend(bool host, bool opened) {
  if (!opened) {
    ++setUpFailures_;
    script_.LoadText("quit\n");
    return;
  }
  if (const char* own = std::getenv("VELORA_FRONTEND_SCRIPT"); own != nullptr && *own != '\0') return;
  // Frames in real time (the machines keep one clock); a client waits for
  // its join, then for the race, in which its AI driver takes its car.
  constexpr double kPracticeLimit = 90.0;
  const std::string text =
      host ? "start\nweekend " + std::to_string(weekendClients_) + " " +
                 std::to_string(static_cast<int>(kPracticeLimit)) + "\nracewait 60\nrace\nlinger 30\nquit\n"
           : std::string("joinwait 60\nstart\nracewait 180\ncontrol ToggleAIControl\nrace\nquit\n");
  script_.LoadText(text);
  TRACE(1, "Front end: the network weekend runs as %s", host ? "host" : "client");
}

void Options::BounceBackToMain(bool /*retire*/) {
  bouncedBack_ = true;
  TRACE(2, "Front end: out of realtime");
}

int Options::Restart() {
  bouncedBack_ = false;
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
    Linked<ReplayService>().ShowInstantReplayHint();
  }
  if (bouncedBack_ && Linked<NetCommService>().GetState() == 0) {
    bouncedBack_ = false;
    sessionLost_ = true;
    const char* line = "Front end: the network session was lost; back at the main menu";
    std::fprintf(stderr, "%s\n", line);
    TRACE(1, "%s", line);
    script_.RaceEnded();
    return Game::kPost;
  }
  if (followingReplay_) return FollowReplay();
  if (script_.FollowingRace()) {
    const int next = raceWatch_.Update();
    if (next == Game::kRun) return next;
    script_.RaceEnded();
    // A host keeps its session open until its clients have left.
    if (next == Game::kPost && raceWatch_.ExitStatus() == 0 && script_.LingerAfterRace()) return Game::kRun;
    return next;
  }
  return script_.NextFrameState();
}

int Options::ExitStatus() const {
  if (setUpFailures_ > 0 || replayFailed_ || sessionLost_ || script_.WeekendFailed()) return 1;
  if (raceWatch_.ExitStatus() != 0) return raceWatch_.ExitStatus();
  return script_.Interrupted() ? osMan.QuitExitStatus() : 0;
}
