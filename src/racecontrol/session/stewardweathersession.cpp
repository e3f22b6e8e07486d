/*
 * Hands the weather the Steward's time scale, start time and parc-ferme rule. The start time is
 * also written back to the Steward; releasing the setup lock touches only garageRestrictionMask.
 */
#include "racecontrol/session/stewardweathersession.h"

#include "racecontrol/steward.h"
#include "vehicle/definition/garagerestriction.h"

float StewardWeatherSession::RaceTimeScale() { return steward_.timeScale; }

float StewardWeatherSession::StartTimeOfDay() { return steward_.startTimeOfDay; }

void StewardWeatherSession::SetStartTimeOfDay(float seconds) { steward_.startTimeOfDay = seconds; }

std::int32_t StewardWeatherSession::SetupFreezeRule() { return steward_.parcFerme; }

void StewardWeatherSession::ReleaseSetupLock() { garageRestrictionMask = kAllSetupFree; }
