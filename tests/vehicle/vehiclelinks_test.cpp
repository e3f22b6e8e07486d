// What the cars read from the modules above them, each against the plain
// answer of the link: the player's driver, skin, AI-driver mask and session
// settings from the profile; the air, track and rain the player's tyres and
// brakes work in; and the pit limiter a car is put back with.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dynmanfixture.h"
#include "playercarrig.h"
#include "profile/career/career.h"
#include "profile/content/skinlist.h"
#include "profile/playerfile/playerfile.h"
#include "vehicle/links/playerprofilelink.h"
#include "vehicle/links/weatherlink.h"

namespace {

class VehicleLinks : public DynManFixture {};

TEST_F(VehicleLinks, ThePlayersDriverSkinAndSessionSettingsComeFromTheProfile) {
  PlayerFile playerFile;
  Career career{playerFile};
  PlayerProfileLink link{playerFile, career, dynMan};
  // The settings type picks which mode's copy is read, so the per-mode values below must be stored
  // under the same mode.
  playerFile.settingsType.value = kModeGrandPrix;
  // The driver value is 16 bits wide, so -2 is read back as 0xFFFE.
  playerFile.uniqueId.value = -2;
  playerFile.helmet.Set("Blue");
  playerFile.aiControlsDriver.value = 5;
  playerFile.numQualSessions[kModeGrandPrix].value = 0;
  playerFile.crashRecovery[kModeGrandPrix].value = 1;
  // The skin list is a global shared with other tests, so its contents are saved here and put back
  // at the end.
  const std::vector<std::string> savedNames = skinList.names;
  const std::vector<std::string> savedPaths = skinList.paths;
  // The two lists run in parallel: Blue is found at index 1 of the names, and its path is entry 1
  // of the paths.
  skinList.names = {"Red", "Blue"};
  skinList.paths = {"Helmets/red.dds", "Helmets/blue.dds"};
  // The base class itself, whose answers apply when no profile is linked.
  VehicleProfile plain;
  struct Case {
    const char* name;
    VehicleProfile* profile;
    std::uint16_t driverValue;
    std::string skin;
    std::uint32_t aiMask;
    std::int32_t qualifyingSessions;
    std::int32_t crashRecovery;
  };
  const Case cases[] = {
      {"profile", &link, 0xFFFE, "Helmets/blue.dds", 5u, 0, 1},
      {"plain", &plain, 0, "", 0u, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.profile->DriverValue(), c.driverValue);
    EXPECT_EQ(c.profile->SkinPath(), c.skin);
    EXPECT_EQ(c.profile->AIDriverMask(), c.aiMask);
    EXPECT_EQ(c.profile->QualifyingSessionCount(), c.qualifyingSessions);
    EXPECT_EQ(c.profile->CrashRecovery(), c.crashRecovery);
  }
  // In the table both rows answer 0, so this count of 1 is what shows that the link really reads
  // the setting.
  playerFile.numQualSessions[kModeGrandPrix].value = 1;
  EXPECT_EQ(link.QualifyingSessionCount(), 1) << "the game mode's own copy";
  skinList.names = savedNames;
  skinList.paths = savedPaths;
}

// The player's parts told of each change of the speed limiter.
class LimiterParts : public RecordingParts {
 public:
  using RecordingParts::RecordingParts;
  bool SetPlayerSpeedLimiter(Vehicle&, bool on, bool) override {
    told.push_back(on);
    return true;
  }
  std::vector<bool> told;
};

// Every start spot on the grid.
class GridStart : public RecordingRaceControl {
 public:
  bool GetStartSpot(Slot& slot, Vector3& position, Vector3& angles) override {
    // The base still records the call and may fill in the spot, but its answer is replaced so that
    // the slot counts as having a place on the grid.
    RecordingRaceControl::GetStartSpot(slot, position, angles);
    return true;
  }
};

TEST_F(VehicleLinks, APlayerPutBackOnItsStartSpotHasItsLimiterSetThroughItsParts) {
  // Registered after the fixture's own parts, so the limiter calls reach this object for the rest
  // of the test.
  LimiterParts limiter{dynMan};
  LinkRegistration<VehicleParts> limiterLink{limiter};
  GridStart grid;
  Use(3, 0);
  Vehicle& car = SlotAt(3).vehicle;
  car.definition.speedLimiter = true;
  struct Case {
    const char* name;
    VehicleRaceControl* race;
    bool limiter;
  };
  const Case cases[] = {{"in the garage", &race, true}, {"on the grid", &grid, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Registered inside the loop, so each race control is withdrawn before the next case begins.
    LinkRegistration<VehicleRaceControl> raceLink{*c.race};
    limiter.told.clear();
    SlotAt(3).ReturnToStartSpot(true);
    // Exactly one call is expected, with the limiter on in the garage and off on the grid. The
    // car's own flag must agree with what the parts were told.
    EXPECT_EQ(limiter.told, std::vector<bool>{c.limiter});
    EXPECT_EQ(car.pitLimiter, c.limiter);
  }
}

// Weather with settable values, including ones that no real weather would give.
class Climate : public VehicleWeather {
 public:
  float AirTemperature() override { return air; }
  float TrackTemperature() override { return track; }
  float Rain() override { return rain; }
  float air = 0.0f;
  float track = 0.0f;
  float rain = 0.0f;
};

TEST(PlayerCarOutside, TheTyresAndBrakesWorkInTheWeathersAirTrackAndRain) {
  PlayerCarRig rig;
  ASSERT_TRUE(rig.built);
  ASSERT_TRUE(rig.Load());
  Climate climate;
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    bool registered;
    float air, track, rain;                    // what the weather says
    double airSeen, trackSeen, rainSeen;       // what the car works in
  };
  // The order of the rows matters, because they all run on the same car. The second row's NaN, 500
  // and 2 are refused, so the 31, 44 and 0.6 of the first row remain. In the last row no weather
  // is registered, and the car works in 20 degrees and no rain whatever the climate object holds.
  const Case cases[] = {
      {"a hot wet afternoon", true, 31.0f, 44.0f, 0.6f, 31.0, 44.0, 0.6},
      {"values no weather gives: the last ones kept", true, kNaN, 500.0f, 2.0f, 31.0, 44.0, 0.6},
      {"a cold morning", true, 4.0f, 2.5f, 0.0f, 4.0, 2.5, 0.0},
      {"plain", false, 31.0f, 44.0f, 0.6f, 20.0, 20.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    climate.air = c.air;
    climate.track = c.track;
    climate.rain = c.rain;
    // The optional allows a row to go without a registration, and its end of scope removes the
    // link before the next row.
    std::optional<LinkRegistration<VehicleWeather>> link;
    if (c.registered) link.emplace(climate);
    rig.car.UpdateWheelHeat(0.0025);
    // The tolerance covers the step from float to double, since 0.6f is not exactly 0.6.
    EXPECT_NEAR(rig.car.outside.airCelsius, c.airSeen, 1e-6);
    EXPECT_NEAR(rig.car.outside.trackCelsius, c.trackSeen, 1e-6);
    EXPECT_NEAR(rig.car.outside.rain, c.rainSeen, 1e-6);
  }
}

}  // namespace
