#include "menus/options.h"

#include <cstdlib>
#include <cstring>

#include "app/autostart.h"
#include "app/game.h"
#include "app/osman.h"
#include "foundation/base/link.h"
#include "menus/quickrace.h"
#include "profile/playerfile/playerfile.h"

void Options::ParseCommandLine(const char* text) {
  const char* at = text != nullptr ? std::strstr(text, "seed=") : nullptr;
  if (at != nullptr) seed_ = static_cast<std::uint32_t>(std::strtoul(at + 5, nullptr, 10));
}

int Options::Setup() {
  Entered("Setup");
  autoStart.Clear();
  autoStart.CheckMainMenu();
  int answer = script_.NextMenuAnswer();
  resultsWritten = false;
  raceWatch_.Reset(seed_);
  if (answer == 0 && script_.QuickRaceChosen() && !SetUpQuickRace(Linked<PlayerFile>(), seed_)) {
    ++setUpFailures_;
    answer = 1;
  }
  osMan.PumpMessages();
  return answer;
}

int Options::Update() {
  if (script_.FollowingRace()) {
    const int next = raceWatch_.Update();
    if (next != Game::kRun) script_.RaceEnded();
    return next;
  }
  return script_.NextFrameState();
}

int Options::ExitStatus() const { return setUpFailures_ > 0 ? 1 : raceWatch_.ExitStatus(); }
