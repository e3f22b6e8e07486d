// The authority's work each frame: the decisions that move a race on (skips,
// the start, the formation's end), sent to every machine as messages.
#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/input.h"
#include "app/services/menus.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/activerules.h"
#include "vehicle/safetycar/safetycarcontrol.h"

namespace {

constexpr std::int32_t kSpaceKey = 0x39;
constexpr float kSpaceHold = 0.5f;

bool Walkthrough() { return Linked<PlayerFileItems>().gridWalkthrough[kModeCurrent].value != 0; }

}  // namespace

// A race gets the full phase work. Test day to warm-up need just standings and incidents, because
// TimedSessionFlow moves practice to warm-up on by the clock alone.
void Steward::AuthorityWork(float now) {
  const std::int32_t type = game.sessionType;
  if (type >= Game::kRace1 && type <= Game::kRace4) {
    AuthorityRaceWork(now);
  } else if (type >= Game::kTestDay && type <= Game::kWarmup) {
    UpdateStandings();
    DetectIncidents();
  }
}

void Steward::AuthorityRaceWork(float now) {
  HWInputService& input = Linked<HWInputService>();
  const bool keyboardDrives = (input.GetInputMode() & 2) == 0;
  // The request is kept, not acted on at once: it stays set until a phase or start-times message
  // is applied, so a key pressed in one frame still counts in later ones.
  if (keyboardDrives && input.IsKeyDown(kSpaceKey) && !Linked<OptionsService>().monitorMode) skipRequested = true;
  Linked<SafetyCarControl>().Update();
  UpdateStandings();
  const bool standing = startType == kStandingStart;
  switch (game.sessionPhase) {
    case kWaiting:
    case kReconnaissance:
      // Without a request nothing is sent; RaceFlow leaves these phases by itself when their time
      // is up.
      if (!skipRequested) break;
      input.SuppressKey(kSpaceKey, kSpaceHold);
      Linked<OnScreenService>().RemoveMessage(stewardnotices::kLastCountdownLine);
      if (Walkthrough()) {
        // The 300 s must match the 300 taken off again under kGridWalkthrough: sent at 40, the
        // deadline is 340 and the walkthrough's beginning reads back as 40.
        SendPhaseMessage(kGridWalkthrough, now + 300.0f);
      } else if (!standing) {
        SendPhaseMessage(kFormationLap, kNotSet);
      } else {
        SendStartTimes();
      }
      break;
    case kGridWalkthrough: {
      const float began = phaseDeadline - 300.0f;
      // A skip counts only once the cinematic has run for more than a second.
      const bool skip = skipRequested && cinematic.RunTime() > 1.0f;
      const bool stopped = !cinematic.IsRunning();
      if (skip || (stopped && now - began > (standing ? 1.5f : 4.0f))) {
        input.SuppressKey(kSpaceKey, kSpaceHold);
        cinematic.Stop();
        if (standing) {
          SendStartTimes();
        } else {
          SendPhaseMessage(kFormationLap, kNotSet);
        }
      } else if (stopped && now - began > (standing ? 1.5f : 3.0f)) {
        // Reached only without a standing start: a cinematic that has stopped is ended after 3 s,
        // and the formation lap is sent after 4 s.
        EndCinematic();
      }
      break;
    }
    case kFormationLap:
      AuthorityFormationWork(now);
      break;
    case kStartLights:
      // SendStartTimes may decline to send while online, so it is asked again each frame until the
      // start times are there.
      if (lightsStartTime == kNotSet) SendStartTimes();
      break;
    default:
      DetectIncidents();
      break;
  }
}

void Steward::AuthorityFormationWork(float now) {
  const bool rolling = startType == kRollingStart;
  if (skipTime == kNotSet || skipTime == kDone) {
    if (rolling && phaseDeadline == kNotSet && ReadyForGreen()) {
      // Set here before sending, so the next frame no longer finds kNotSet and the green is
      // announced once. At 100 s the green is set for 101, and FormationFlow drops it when the
      // clock gets there.
      phaseDeadline = now + 1.0f;
      SendPhaseMessage(kFormationLap, phaseDeadline);
    } else if (!rolling && AllCarsSettled()) {
      SendStartTimes();
    }
  }
  // With a skip begun or done, or the green announced, no further skip is offered.
  if (skipTime != kNotSet || phaseDeadline != kNotSet) return;
  if (skipRequested || (fastRollingStart && now > phaseStartTime + 1.5f)) {
    RemoveTranslatedNotice(stewardnotices::kSkipPrompt);
    RemoveTranslatedNotice("Beginning Formation Lap");
    if (rolling) {
      // Three seconds' notice, in which FormationFlow shows the skipping text before it acts.
      // Setting skipTime here also keeps the next frame from sending another.
      skipTime = now + 3.0f;
      SendSkipTime(skipTime);
    } else {
      SendStartTimes();
    }
  } else {
    ShowTranslatedNotice(stewardnotices::kSkipPrompt);
    if (rolling) UpdateLineOrder();
  }
}
