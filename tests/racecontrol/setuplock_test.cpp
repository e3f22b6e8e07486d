// Rain between qualifying and race under the freeze rule "same unless rain"
// frees the garage once: the restriction mask opens, and stays as the
// garage then sets it.
#include <gtest/gtest.h>

#include "foundation/base/link.h"
#include "racecontrol/session/stewardweathersession.h"
#include "racecontrol/steward.h"
#include "vehicle/definition/garagerestriction.h"
#include "world/weather/weather.h"

namespace {

TEST(SetupLockTest, WetQualifyingUnderRuleTwoReleasesTheMaskOnce) {
  Steward steward;
  steward.parcFerme = 2;
  StewardWeatherSession session{steward};
  LinkRegistration<WeatherSession> sessionLink{session};
  Weather weather;
  garageRestrictionMask = 16;
  weather.SetWetSession(true);
  EXPECT_EQ(garageRestrictionMask, kAllSetupFree);
  garageRestrictionMask = 16;
  weather.SetWetSession(true);  // still wet: nothing more
  EXPECT_EQ(garageRestrictionMask, 16);

  steward.parcFerme = 1;
  weather.SetWetSession(false);
  weather.SetWetSession(true);
  EXPECT_EQ(garageRestrictionMask, 16);
  garageRestrictionMask = kAllSetupFree;
}

}  // namespace
