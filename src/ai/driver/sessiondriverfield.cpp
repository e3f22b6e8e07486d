#include "ai/driver/sessiondriverfield.h"

#include "ai/driver/driverfield.h"
#include "app/game.h"
#include "racecontrol/steward.h"

void SessionDriverField::Fill(DriverField& field) {
  field.sessionType = game.sessionType;
  // The countdown began when its phase did.
  if (game.sessionPhase == 4 && field.sessionPhase != 4) field.countdownStart = steward_.phaseStartTime;
  field.sessionPhase = game.sessionPhase;
  field.startType = steward_.StartType();
  field.yellowState = static_cast<std::int32_t>(steward_.yellowState);
  field.formationSpeed = steward_.formationSpeed;
  field.pitLaneSpeedLimit = steward_.pitSpeedLimit;
  field.garageDepth = steward_.garageDepth;
  field.raceLaps = steward_.raceLapLimit;
}
