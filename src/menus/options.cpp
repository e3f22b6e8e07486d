#include "menus/options.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/autostart.h"
#include "app/game.h"
#include "app/osman.h"
#include "app/services/net.h"
#include "app/services/racecontrol.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "foundation/text/numberswitch.h"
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
  if (answer == 0 && script_.QuickRaceChosen()) {
    const std::string failure = SetUpQuickRace(Linked<PlayerFile>(), seed_, script_.PlayerChosen());
    if (!failure.empty()) {
      // The race cannot start: the user and the trace both learn why.
      std::fprintf(stderr, "%s\n", failure.c_str());
      TRACE(1, "%s", failure.c_str());
      ++setUpFailures_;
      answer = 1;
    }
  } else if (answer == 0) {
    // A session the script starts draws from the same seed as a quick race,
    // so that a scripted test day runs the same way every time.
    randomSource.Fill(seed_, seed_);
  }
  osMan.PumpMessages();
  return answer;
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
  if (script_.FollowingRace()) {
    const int next = raceWatch_.Update();
    if (next != Game::kRun) script_.RaceEnded();
    return next;
  }
  return script_.NextFrameState();
}

int Options::ExitStatus() const {
  if (setUpFailures_ > 0) return 1;
  if (raceWatch_.ExitStatus() != 0) return raceWatch_.ExitStatus();
  return script_.Interrupted() ? osMan.QuitExitStatus() : 0;
}
