#include "racesoundlinks.h"

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/weather/weather.h"

float RaceSoundLinks::RainAmount() const { return weather_.rain; }

CrowdSession RaceSoundLinks::CrowdValues() const {
  CrowdSession s;
  s.sessionType = game.sessionType;
  s.phase = game.sessionPhase;
  s.now = static_cast<float>(Linked<VidManService>().SessionClock());
  // The session runs from the clock's zero; its end is the running phase's
  // deadline, or once over, the start of the closing phase.
  s.sessionStart = 0.0f;
  s.sessionEnd = s.phase == 8 || steward_.phaseDeadline == Steward::kNotSet ? steward_.phaseStartTime
                                                                              : steward_.phaseDeadline;
  // The start countdown is timed from the lights' start.
  s.countdownTime = steward_.lightsStartTime == Steward::kNotSet ? steward_.phaseStartTime : steward_.lightsStartTime;
  s.raceLaps = steward_.raceLapLimit;
  s.leaderLaps = steward_.GetLeaderLaps();
  return s;
}

bool RaceSoundLinks::PlayPlayerCarEvent(std::int32_t event, float gain) {
  Slot* player = dynMan_.PlayerSlot();
  if (player == nullptr || player->ControlKind() == -1) return false;
  player->vehicle.sounds.PlayEvent(event, 2, gain, 1.0f);
  return true;
}
