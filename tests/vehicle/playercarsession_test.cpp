// The player car against its session: what the failure rate, a server's
// parc-fermé record, the track's materials and the player's aid settings
// do at load; wetness across the racing line, scraping sparks and the
// alternate collision's contact force; the engine management's launch
// aids, neutral for the starter, the downshift event and the speed
// limiter's reminder; the switch sounds' variation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "playercarrig.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/links/trackpathlink.h"
#include "world/terrain/terrainmaterial.h"

namespace {

TEST(PlayerCarSessionCases, TheFailureRateScalesTheBrakesWear) {
  struct Case {
    std::int32_t rate;
    double scale;
    double factor;
  };
  // Rates 0 and 1 give 0 and 1 although the scale is 4, while rates 2 and 3 hand the scale
  // through. A negative scale is not used: rate 2 with -1 falls back to a factor of 1.
  const Case cases[] = {{0, 4.0, 0.0}, {1, 4.0, 1.0}, {2, 4.0, 4.0}, {3, 2.0, 2.0}, {2, -1.0, 1.0}};
  for (const Case& c : cases) EXPECT_EQ(BrakeWearRateFactor(c.rate, c.scale), c.factor) << c.rate;
}

TEST(PlayerCarSessionCases, ParcFermeTyresHoldInQualifyingAndUpToTheCarsCountInRaces) {
  struct Case {
    std::int32_t setting;
    std::int32_t session;
    std::int32_t carCount;
    bool applies;
  };
  // With setting 1 the rule holds in sessions 5 and 8 even against a count of 9, but not in
  // sessions 1 and 9. From session 10 on the count matters: setting 2 still holds against 2 cars
  // and no longer against 3.
  const Case cases[] = {{0, 6, 0, false}, {1, 5, 9, true},  {1, 8, 9, true},   {1, 9, 0, false},
                        {2, 10, 2, true}, {2, 12, 3, false}, {3, 13, 0, true}, {1, 1, 0, false}};
  for (const Case& c : cases) {
    ServerVehicleRules rules;
    rules.parcFermeTires = c.setting;
    EXPECT_EQ(ParcFermeTyresApply(rules, c.session, c.carCount), c.applies)
        << c.setting << " in session " << c.session << " against " << c.carCount;
  }
}

TEST(PlayerCarSessionCases, TheWetGripRatioIsTheLargestShareAnyMaterialLosesWhenWet) {
  TerrainMaterial asphalt;
  asphalt.dryGrip = 1.0f;
  asphalt.wetLoss = 0.25f;
  TerrainMaterial grass;
  grass.dryGrip = 0.5f;
  grass.wetLoss = 0.0f;
  struct Case {
    std::vector<const TerrainMaterial*> materials;
    double dry, wet, ratio;
  };
  // The loss is measured against the tyre's dry grip on a surface of grip 1. Grass alone gives
  // (0.5 x 1.6 - 0.5 x 1.2) / 1.6 = 0.125, so with both materials the asphalt's larger share wins.
  // The null entry must be skipped, and zero dry friction must not be divided by.
  const Case cases[] = {
      {{}, 1.6, 1.4, 0.0},                             // no materials: nothing to lose
      {{&asphalt}, 1.6, 1.6, 0.25},                    // the track's own loss
      {{&grass, &asphalt, nullptr}, 1.6, 1.2, 0.4375},  // (1.6 - 0.75 x 1.2) / 1.6
      {{&grass}, 1.6, 1.2, 0.125},                     // the tyre's loss alone
      {{&asphalt}, 0.0, 0.0, 0.0},                     // no friction: no ratio
  };
  for (const Case& c : cases) EXPECT_NEAR(WetGripRatio(c.materials, c.dry, c.wet), c.ratio, 1e-12);
}

// A session that allows each aid only up to a level.
class CappingProfile : public VehicleProfile {
 public:
  // The aid number is used as an index unchecked, so callers must stay within 0 to 12.
  std::int32_t DrivingAid(std::int32_t aid) override { return cap[static_cast<std::size_t>(aid)]; }
  std::array<std::int32_t, 13> cap{};
};

TEST(PlayerCarSessionCases, TheAidsAreThePlayersOwnCappedByWhatTheSessionAllows) {
  PlayerFileItems& player = Linked<PlayerFileItems>();
  // The order of these pointers is the aids' numbering. PlayerAidSettings must return the same
  // order, or a cap would be applied to the wrong aid.
  IntOption* settings[13] = {&player.throttleControl, &player.antilockBrakes, &player.stabilityControl,
                             &player.shiftMode,       &player.autoClutch,     &player.invulnerability,
                             &player.oppositeLock,    &player.steeringHelp,   &player.brakeHelp,
                             &player.spinRecovery,    &player.autopit,        &player.autoLift,
                             &player.autoBlip};
  // The settings object is shared with other tests in the process, so its values are kept here and
  // written back at the end.
  std::array<std::int32_t, 13> saved{};
  const std::array<std::int32_t, 13> own{3, 1, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < saved.size(); ++i) {
    saved[i] = settings[i]->value;
    settings[i]->value = own[i];
  }
  EXPECT_EQ(PlayerAidSettings(player), own) << "the settings in the aids' order";
  CappingProfile profile;
  // Traction control is the one aid whose cap (1) lies below the player's own level (3); the other
  // caps are at or above it, so those levels pass unchanged.
  profile.cap = {1, 2, 2, 3, 1, 1, 1, 3, 2, 1, 1, 1, 1};
  LinkRegistration<VehicleProfile> profileLink{profile};
  HDVehicle car;
  car.ApplyDrivingAids();
  EXPECT_EQ(car.choices.aids[0], 1) << "traction control capped by the server";
  EXPECT_EQ(car.choices.aids[1], 1) << "the player's own anti-lock level";
  EXPECT_EQ(car.choices.aids[3], 1);
  // The player's own auto clutch is 0. It comes out as 1 because shift mode 1 is still on after
  // the cap.
  EXPECT_EQ(car.choices.aids[4], 1) << "automatic shifting needs the auto clutch";
  EXPECT_EQ(car.choices.aids[7], 2);
  EXPECT_EQ(car.choices.shiftAssistance, 1);
  // With shift mode capped to 0 as well, nothing may switch the auto clutch back on, so the whole
  // array must be zero.
  profile.cap = {};
  car.ApplyDrivingAids();
  EXPECT_EQ(car.choices.aids, (std::array<std::int32_t, 13>{})) << "a session that allows none";
  // This runs even after a failed check, because EXPECT does not leave the test. An ASSERT above
  // it could skip the restore.
  for (std::size_t i = 0; i < saved.size(); ++i) settings[i]->value = saved[i];
}

TEST(PlayerCarSessionCases, WetnessIsReadAcrossTheRacingLine) {
  TrackWaypoint w;
  w.position = {10.0f, 2.0f, 5.0f};
  w.lateral = {1.0f, 0.0f, 0.0f};
  struct Case {
    Vector3d point;
    double distance;
  };
  // Only the offset along the lateral counts, without its sign: x = 7 lies 3 m from the line at x
  // = 10. The differing heights and the large z offsets must not add to it.
  const Case cases[] = {{{10.0, 0.0, 50.0}, 0.0}, {{11.5, 3.0, 5.0}, 1.5}, {{7.0, 2.0, -9.0}, 3.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DistanceAcrossLine(w, c.point), c.distance);
}

TEST(PlayerCarSessionCases, ScrapingSparksGrowWithSlidingAndLoad) {
  struct Case {
    double sliding, load, level, size;
  };
  // A load of 2048 x 6.4 at a sliding speed of 10 gives half the level, and the last case shows
  // the level held at 1. The size is 0.5 at rest and 0.6 at 10; the same rise would reach 2.5 at
  // 200, so 2.0 is its upper limit.
  const Case cases[] = {{0.0, 1e5, 0.0, 0.5}, {10.0, 2048.0 * 6.4, 0.5, 0.6}, {200.0, 1e6, 1.0, 2.0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(SparkLevel(c.sliding, c.load), c.level) << c.sliding;
    EXPECT_DOUBLE_EQ(SparkSize(c.sliding), c.size) << c.sliding;
  }
  HDVehicle car;
  car.RecordSpark({1.0, 0.0, 2.0}, 10.0, 2048.0 * 6.4);
  // The weaker spark has to come second, since only then would a plain overwrite show: x would
  // read 3 and the level would drop.
  car.RecordSpark({3.0, 0.0, 2.0}, 5.0, 2048.0 * 6.4);
  EXPECT_EQ(car.step.sparkPoint.x, 1.0) << "a weaker spark does not replace a stronger one";
  EXPECT_DOUBLE_EQ(car.step.sparkLevel, 0.5);
}

TEST(PlayerCarSessionCases, TheTrackMeshPushesOutAndRubsUpToOneMetreASecond) {
  const Vector3d up{0.0, 1.0, 0.0};
  struct Case {
    Vector3d velocity;
    double depth;
    Vector3d force;
  };
  // The spring gives 1500 / 0.01 = 150000 per metre of depth, and 0.02 m/s inwards adds 500, or
  // 25000 per m/s. Leaving at 1 m/s would make the sum negative, so it is held at 0. Friction is
  // half the normal force, 750, scaled by the sliding speed up to 1 m/s and directed against the
  // motion.
  const Case cases[] = {
      {{0.0, 0.0, 0.0}, 0.01, {0.0, 1500.0, 0.0}},          // at rest: the spring alone
      {{0.0, -0.02, 0.0}, 0.01, {0.0, 2000.0, 0.0}},        // moving in: damped harder
      {{0.0, 1.0, 0.0}, 0.01, {0.0, 0.0, 0.0}},             // leaving fast: no pull
      {{0.5, 0.0, 0.0}, 0.01, {-375.0, 1500.0, 0.0}},       // half the friction at 0.5 m/s
      {{20.0, 0.0, 0.0}, 0.01, {-750.0, 1500.0, 0.0}},      // the full friction from 1 m/s
  };
  for (const Case& c : cases) {
    const Vector3d f = TrackContactForce(c.velocity, up, c.depth);
    EXPECT_NEAR(f.x, c.force.x, 1e-9);
    EXPECT_NEAR(f.y, c.force.y, 1e-9);
    EXPECT_NEAR(f.z, c.force.z, 1e-9);
  }
}

TEST(PlayerCarSessionCases, TheLaunchShiftsUpAndSetsItsOwnTractionControl) {
  struct Case {
    std::int32_t state, gear, variables, shiftMode, traction, expectedMode, expectedTraction, expectedAssist;
  };
  // The low two bits of the variables replace the traction level, even a higher one: 3 becomes 2,
  // and 5 gives 1. The up-shift is added to the shift mode without clearing what is set, so 2
  // becomes 3. Neutral gets it without the bit of value 4; in gear that bit is needed.
  const Case cases[] = {
      {0, 0, 7, 0, 3, 0, 3, 0},  // no launch: nothing changes
      {1, 0, 2, 0, 3, 1, 2, 1},  // armed in neutral: up-shifts and the lift
      {2, 1, 1, 2, 0, 2, 1, 0},  // launching in gear without bit 2: only traction control
      {2, 1, 5, 2, 0, 3, 1, 1},  // bit 2: up-shifts in gear too
  };
  for (const Case& c : cases) {
    HDVehicle car;
    car.engine.launchState = c.state;
    car.engine.gear = c.gear;
    car.engine.launchVariables = c.variables;
    std::array<std::int32_t, 13> aids{};
    aids[kShiftModeAid] = c.shiftMode;
    aids[kTractionAid] = c.traction;
    std::int32_t assistance = 0;
    car.ApplyLaunchAids(aids, assistance);
    EXPECT_EQ(aids[kShiftModeAid], c.expectedMode) << c.state << "/" << c.variables;
    EXPECT_EQ(aids[kTractionAid], c.expectedTraction);
    EXPECT_EQ(assistance, c.expectedAssist);
  }
}

TEST(PlayerCarSessionCases, TheLimiterReminderNamesItsControl) {
  struct Case {
    std::string binding;
    std::string line;
  };
  // The text "-EMPTY-" counts as no assigned control, just like a blank binding, so it must not be
  // printed as a key name.
  const Case cases[] = {
      {"", "Your speed limiter is on but you haven't assigned a control to turn it off"},
      {"-EMPTY-", "Your speed limiter is on but you haven't assigned a control to turn it off"},
      {"KEY L", "Turn off speed limiter: KEY L"},
  };
  for (const Case& c : cases) EXPECT_EQ(SpeedLimiterReminder(c.binding), c.line);
}

TEST(PlayerCarSessionCases, SwitchSoundsVaryByTwoDrawsAtTheCursor) {
  Random random;
  // The pitch takes the signed draw at cursor 5 and the gain the unsigned one at 6, which leaves
  // the cursor at 7. Swapping the two draws would read other table entries. The results are a gain
  // of 0.925 and a pitch of 1 - 0.1 = 0.9.
  random.unit[6] = 0.5f;
  random.signedUnit[5] = -1.0f;
  random.position = 5;
  const SwitchSound sound = SwitchSoundVariation(random);
  EXPECT_FLOAT_EQ(sound.gain, 1.0f - 0.15f * 0.5f);
  EXPECT_FLOAT_EQ(sound.pitch, 0.9f);
  EXPECT_EQ(random.position, 7u);
}

// The console lines the car shows.
class ConsoleLines : public OnScreenService {
 public:
  // The text is copied into a string, so the caller may reuse its buffer after the call.
  void AddMessage(const char* text, std::int32_t, std::uint32_t) override { lines.emplace_back(text); }
  void RemoveMessage(const char*) override {}
  std::vector<std::string> lines;
};

TEST(PlayerCarSessionCases, AStoppedEngineWithAutomaticShiftingAsksForNeutralToStart) {
  struct Case {
    std::int32_t shiftMode;
    std::uint8_t takesInput;
    std::int32_t target;
  };
  // Modes 2 and 3 ask for neutral, mode 0 leaves the gear to the driver, and mode 3 does nothing
  // while the car takes no input.
  for (const Case& c : {Case{0, 1, 2}, Case{2, 1, 0}, Case{3, 1, 0}, Case{3, 0, 2}}) {
    ConsoleLines console;
    LinkRegistration<OnScreenService> consoleLink{console};
    HDVehicle car;
    car.engine.fuel = 50.0;
    car.engine.life = 1000.0;
    car.engine.idleLow = 80.0;
    car.engine.idleHigh = 120.0;
    car.engine.revLimit = 1000.0;
    car.engine.limiterBand = 20.0;
    // Gear and target start out equal, so a target of 0 afterwards can come only from the call
    // under test.
    car.engine.gear = car.engine.targetGear = 2;
    car.choices.aids[kShiftModeAid] = c.shiftMode;
    car.controls.takesInput = c.takesInput;
    car.UpdateEngineControl(true, 0);
    EXPECT_EQ(car.engine.targetGear, c.target) << "shift mode " << c.shiftMode;
  }
}

}  // namespace
