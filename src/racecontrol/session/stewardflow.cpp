// The Steward's session flow: what every machine does each frame as the
// clock passes the session's points (the authority's decisions arrive as
// messages, stewardmessages.cpp).
#include <cmath>
#include <cstdio>

#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/net.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/text/texttable.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/steward.h"
#include "vehicle/slots/slot.h"

namespace {

using stewardnotices::kLastCountdownLine;
constexpr const char* kSkipping = "Skipping Formation Lap ...";
constexpr float kGreenShown = 10.0f;
// The race state of a car once the rolling start's green has fallen.
constexpr std::int32_t kRacingAfterRollingStart = 9;

bool Online() { return Linked<NetCommService>().GetState() != 0; }

std::int32_t CurrentMode(const ModeFamily<IntOption>& family) { return family[kModeCurrent].value; }

// Lamps of the reconnaissance: one a remaining minute, as many as there are.
std::int32_t ReconnaissanceLamps(float remaining, std::int32_t count) {
  // The count of lamps bounds the answer as well as the time: 150 s left gives 3 lamps (150 >=
  // 120), but a light with only 2 lamps shows 2.
  for (std::int32_t lamps = 5; lamps >= 2; --lamps)
    if (remaining >= 60.0f * static_cast<float>(lamps - 1) && count > lamps - 1) return lamps;
  return count > 0 ? 1 : 0;
}

// Lamps of the start sequence: one more a second from the lights' start.
std::int32_t StartLamps(float now, float lightsStart, std::int32_t count) {
  // Counted back from the fourth second, so the last lamp lights 4 s after the start whatever the
  // count. Five lamps at 2.3 s show 3; a light with three lamps shows its first at 2 s, then 2 and
  // 3. Before the first one is due the answer is 0.
  for (std::int32_t step = 4; step >= 0; --step)
    if (now >= lightsStart + static_cast<float>(step) && count > 4 - step) return count - (4 - step);
  return 0;
}

}  // namespace

// Runs the phase work by session type. Test day has no branch: SetSessionTiming puts it under
// green with no deadline, so there is no clock point to pass.
void Steward::SessionFlow(float now, float frameTime) {
  const std::int32_t type = game.sessionType;
  if (type >= Game::kRace1 && type <= Game::kRace4) {
    RaceFlow(now);
  } else if (type >= Game::kPractice1 && type <= Game::kWarmup) {
    TimedSessionFlow(now, frameTime);
  }
  if ((game.networkRole & 1) == 0) UpdateLapPositions();
  PitOutTrafficLight(now);
}

// The phase is read once per call, so a phase entered here gets its own work from the next frame
// on.
void Steward::RaceFlow(float now) {
  switch (game.sessionPhase) {
    case kWaiting:
      if (now < phaseStartTime) {
        // A standing start has its online countdown in StartLightsFlow instead.
        if (Online() && CurrentMode(Linked<PlayerFileItems>().reconnaissance) == 0 && startType != kStandingStart &&
            phaseStartTime - now > 0.0f)
          ShowCountdown(phaseStartTime - now, nullptr);
      } else if (CurrentMode(Linked<PlayerFileItems>().reconnaissance) > 0) {
        pitOutLight.SetState(kPitOpen);
        EnterPhase(kReconnaissance);
      } else {
        StartFormation(now);
        if (Online()) Linked<OnScreenService>().RemoveMessage(kLastCountdownLine);
      }
      break;
    case kReconnaissance:
      ReconnaissanceFlow(now);
      break;
    case kGridWalkthrough:
      // The flag makes this a single switch, so the camera mode is not forced again each frame.
      if (!cinematicEnded) {
        Linked<CamManService>().SetCameraMode(10);
        cinematicEnded = true;
      }
      cinematic.Update(static_cast<float>(Linked<VidManService>().FrameTime()));
      if (now >= phaseDeadline) {
        if (startType != kStandingStart) {
          StartFormation(now);
        } else {
          AwaitStartTimes();
        }
      }
      break;
    case kFormationLap:
      FormationFlow(now);
      break;
    case kStartLights:
      StartLightsFlow(now);
      break;
    case kGreenFlag:
    case kFullCourseYellow:
    case kSessionStopped:
      RunningRaceFlow(now);
      break;
    default:  // over, or a phase no session has
      startLight.SetState(0);
      break;
  }
}

// The phase has two parts: pits open for reconPitOpen seconds from the phase start, then closed
// until the deadline. Started at 30 with 600 s open, the pits close at 630; the countdown runs to
// that point first and to the deadline afterwards.
void Steward::ReconnaissanceFlow(float now) {
  PlayerFileItems& settings = Linked<PlayerFileItems>();
  const bool walkthrough = CurrentMode(settings.gridWalkthrough) != 0;
  OnScreenService& onScreen = Linked<OnScreenService>();
  if (now >= phaseDeadline) {
    onScreen.ClearMessages();
    if (walkthrough) {
      // Added to the old deadline rather than to now, so a late frame does not shift the end: 930
      // becomes 1230. AuthorityRaceWork takes the same 300 off to find the beginning.
      phaseDeadline += 300.0f;
      EnterPhase(kGridWalkthrough);
    } else if (startType != kStandingStart) {
      StartFormation(now);
    } else {
      AwaitStartTimes();
    }
    return;
  }
  const float remaining = phaseDeadline - now;
  startLight.SetState(ReconnaissanceLamps(remaining, lightCount));
  // Called in every frame of the last 15 s, so it has to bear repeating. The figures stay if a
  // walkthrough follows.
  if (remaining < 15.0f && !walkthrough) DestroyGridFigures();
  const float pitsClose = phaseStartTime + static_cast<float>(settings.reconPitOpen.value);
  const bool timerShown = settings.reconTimer.value != 0;
  if (now >= pitsClose) {
    pitOutLight.SetState(kPitClosed);
    // A window, since no frame need fall exactly on the closing time; it takes the pit countdown's
    // lines away before the plain one goes on.
    if (now < pitsClose + 0.5f) onScreen.ClearMessages();
    if (timerShown) ShowCountdown(remaining, nullptr);
  } else if (timerShown) {
    ShowCountdown(pitsClose - now, textTable.Translate("Time until pit closes: "));
  }
}

void Steward::FormationFlow(float now) {
  EndCinematic();
  startLight.SetState(0);
  if (startType == kRollingStart) {
    // Unset until the authority announces the green, so the marker is tested before the time is
    // compared.
    if (phaseDeadline != kNotSet && now >= phaseDeadline) {
      // The announced time is used, not now: with a deadline of 101.0 and a frame at 101.2, the
      // race still counts from 101.0. Start and green must be copied before the next step moves
      // the deadline on by the race's length.
      phaseStartTime = phaseDeadline;
      greenTime = phaseDeadline;
      phaseDeadline += raceTimeLimit;
      RemoveTranslatedNotice(stewardnotices::kSkipPrompt);
      Linked<SoundService>().PlayEvent("GreenFlag");
      ShowTranslatedNotice("Green Flag!");
      const FieldVehicles field;
      for (Slot* slot : field.Active()) FieldVehicles::SetRaceState(*slot, kRacingAfterRollingStart);
      if (Slot* player = field.Player(); player != nullptr && player->ControlKind() == 0)
        FieldVehicles::CheckYellowConduct(*player, 1);
      EnterPhase(kGreenFlag);
      return;
    }
  } else if (now >= phaseStartTime + 15.0f) {
    // The player's car is told whether it stands in its box while the
    // safety car runs; that judgement comes with the false-start rules.
  }
  // A skip is pending only while skipTime holds a real time; both markers mean there is nothing to
  // do.
  if (skipTime == kNotSet || skipTime == kDone) return;
  if (now >= skipTime) {
    CamManService& camMan = Linked<CamManService>();
    if (!camMan.InDrivingSetup()) camMan.ResetDrivingView();
    RemoveTranslatedNotice(kSkipping);
    // kDone rather than kNotSet: AuthorityFormationWork then offers no second skip, yet goes on
    // checking whether the green can be given.
    skipTime = kDone;
    if (startType == kRollingStart) {
      // The formation phase goes on after the field is placed; only the green ends it.
      PlaceRollingField();
    } else {
      AwaitStartTimes();
    }
  } else {
    ShowTranslatedNotice(kSkipping);
  }
}

// Shows the lamps for the current time until greenTime, then judges false starts once and enters
// the green phase, which ends these calls.
void Steward::StartLightsFlow(float now) {
  EndCinematic();
  const bool online = Online();
  if (now >= greenTime) {
    CheckFalseStarts();
    // One past the lamp count is the green state, which RunningRaceFlow keeps showing for
    // kGreenShown seconds.
    startLight.SetState(lightCount + 1);
    PlayStartLightSound(lightCount + 1);
    EnterPhase(kGreenFlag);
    return;
  }
  const std::int32_t lamps = StartLamps(now, lightsStartTime, lightCount);
  startLight.SetState(lamps);
  PlayStartLightSound(lamps);
  // Online, SendStartTimes sends nothing before 32 s and puts the lights 3 s later, so 35 s is the
  // earliest they can start.
  if (lamps == 0 && online && now < 35.0f) ShowCountdown(35.0f - now, nullptr);
  if (online) Linked<OnScreenService>().RemoveMessage(kLastCountdownLine);
}

void Steward::RunningRaceFlow(float now) {
  startLight.SetState(now < greenTime + kGreenShown ? lightCount + 1 : 0);
  // The pit exit stays shut after the start until the field has gone by, or every car is in the
  // pit lane anyway. An empty field counts as all in the pit lane and opens it.
  if (pitOutLight.sentState == kPitClosed) {
    const std::vector<Slot*> field = FieldVehicles().Active();
    bool allInPitLane = true;
    bool someoneAway = false;
    for (const Slot* slot : field) {
      allInPitLane = allInPitLane && FieldVehicles::InPitLane(*slot);
      someoneAway = someoneAway || FieldVehicles::LapsCompleted(*slot) > 0 || FieldVehicles::CountingLapPastSector(*slot);
    }
    // Time for the field to clear: 20 cars give 2.5 + 8 = 10.5 s after the phase start. It is not
    // enough alone; some car must also be away.
    const float fieldLeft = phaseStartTime + 2.5f + 0.4f * static_cast<float>(field.size());
    if (allInPitLane || (now >= fieldLeft && someoneAway)) pitOutLight.SetState(kPitOpen);
  }
  const std::int32_t every = Linked<PlayerFileItems>().raceTimer.value;
  const float remaining = phaseDeadline - now;
  // An interval of zero or less turns the notices off and must not reach the remainder below. The
  // negated comparison also turns away NaN, infinity and values too large to be a real countdown.
  if (every <= 0 || !(remaining < 2147483648.0f)) return;
  // Adding a half before rounding carries any fraction upwards: from 59.0 up to just under 60 the
  // value is 60, while exactly 60.0 gives 61. The line is thus the same for a whole second; 3665
  // prints as 1:01:05.
  const long long s = std::llround(static_cast<double>(remaining) + 0.5);
  if (s == 60 || s == 300 || s == 600 || s == 1800 || s % every == 0) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %lld:%02lld:%02lld", textTable.Translate("Time Remaining:"), s / 3600,
                  (s / 60) % 60, s % 60);
    ShowNotice(line);
  }
}

// Waiting, running and over follow the clock. A stop has no way out here; it only pushes the
// deadline on by each frame's time.
void Steward::TimedSessionFlow(float now, float frameTime) {
  switch (game.sessionPhase) {
    case kWaiting:
      if (now >= phaseStartTime) {
        pitOutLight.SetState(kPitOpen);
        EnterPhase(kGreenFlag);
      }
      break;
    case kGreenFlag:
      if (now >= phaseDeadline) {
        pitOutLight.SetState(kPitClosed);
        EnterPhase(kSessionOver);
      }
      break;
    case kSessionStopped:
      phaseDeadline += frameTime;  // a stopped session keeps its time
      break;
    default:
      break;
  }
}

// Unless closed, the pit-out light blinks its warning in the second half of
// each second while cars come by the pit exit.
void Steward::PitOutTrafficLight(float now) {
  // A closed light is left to the phase that closed it; blinking would open it.
  if (pitOutLight.sentState == kPitClosed) return;
  const bool secondHalf = now - std::floor(now) > 0.5f;
  pitOutLight.SetState(pitExitTraffic && secondHalf ? kPitWarning : kPitOpen);
}
