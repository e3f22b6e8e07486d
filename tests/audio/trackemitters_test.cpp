// The trackside emitters: the crowd level, the crowd, the air horns, the
// pit horn and the environment zones, made from the tagged instances of a
// fake track scene and heard through the on-demand mixer.
#include <gtest/gtest.h>

#include "app/game.h"
#include "audio/layer/soundsample.h"
#include "audio/layer/soundsystem.h"
#include "audio/module/crowdlevel.h"
#include "audio/module/soundrandom.h"
#include "audio/module/trackemitters.h"
#include "foundation/base/random.h"
#include "soundmodulefixture.h"

namespace {

using soundtest::Loudness;
using soundtest::SoundModuleFixture;

class TrackEmittersTest : public SoundModuleFixture {
 protected:
  // The fixed seeds make the random draws repeat from run to run, which the counted shares of the
  // air horn test depend on.
  void SetUp() override {
    SoundModuleFixture::SetUp();
    randomSource.Fill(7, 7);
    ResetSoundRandom();
  }
  // The emitter made of the nth tagged instance.
  TrackEmitter& Emitter(std::size_t n) { return *sound.ambience.emitters.at(n); }
  // A cast to a reference throws when the nth emitter is of another kind, and at() throws when
  // there is none, so a wrong index ends the test instead of reading a stray object.
  SampledEmitter& Sampled(std::size_t n) { return dynamic_cast<SampledEmitter&>(Emitter(n)); }
  // Runs frames until every emitter has woken at least once.
  void RunSeconds(float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.05f) Frame(0.05f);
  }
};

// Checks the two halves apart: CrowdTarget turns a session into the level to head for, and
// StepCrowdLevel moves the present level towards it by at most 0.05 a call.
TEST(CrowdLevelTest, TargetsFollowTheSessionAndTheLevelMovesAtMostAStepPerCall) {
  struct Case {
    const char* name;
    CrowdSession session;
    float target;
  };
  CrowdSession green;
  green.sessionType = 10, green.phase = 4, green.countdownTime = 100.0f, green.now = 105.0f;
  CrowdSession half;
  // Five laps of eleven must give exactly half: 5 / (11 - 1) = 0.5, whereas 5 / 11 is about 0.455
  // and would miss the tolerance.
  half.sessionType = 11, half.phase = 5, half.raceLaps = 11, half.leaderLaps = 5;
  CrowdSession qualifyingEnd;
  qualifyingEnd.sessionType = 6, qualifyingEnd.phase = 5, qualifyingEnd.sessionEnd = 600.0f, qualifyingEnd.now = 600.0f;
  CrowdSession longAfter;
  longAfter.sessionType = 12, longAfter.phase = 8, longAfter.sessionEnd = 10.0f, longAfter.now = 1000.0f;
  // Left at its defaults. It shares the target 0.25 with the session that ended 990 seconds ago.
  CrowdSession testDay;
  const Case cases[] = {{"the green flag", green, 1.0f},
                        {"half distance", half, 0.5f},
                        {"qualifying's last second", qualifyingEnd, 1.0f},
                        {"long after the chequered flag", longAfter, 0.25f},
                        {"a test day", testDay, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(CrowdTarget(c.session), c.target, 1e-6f);
  }
  float level = 0.25f;
  // Ten steps of 0.05 lead from 0.25 to 0.75. The two checks after it show that a step stops at
  // its target (0.74 goes to 0.75, not 0.79) and that falling uses the same step (0.5 to 0.45).
  for (int call = 0; call < 10; ++call) level = StepCrowdLevel(level, 1.0f, 0.4f);
  EXPECT_NEAR(level, 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ(StepCrowdLevel(0.74f, 0.75f, 0.4f), 0.75f);
  EXPECT_FLOAT_EQ(StepCrowdLevel(0.5f, 0.25f, 0.4f), 0.45f);
}

TEST_F(TrackEmittersTest, TheCrowdIsSilentOnATestDayAndFollowsTheCrowdLevelInARace) {
  engine.AddTrackObject(emitter::kCrowd, {3.0f, 0.0f, 0.0f});
  engine.AddTrackObject(0, {0.0f, 0.0f, 0.0f});  // not an emitter
  // The session type is held in two places, the game and the crowd link, and the tests keep them
  // equal.
  game.sessionType = 0;
  links.crowd.sessionType = 0;
  StartSession();
  ASSERT_EQ(sound.ambience.emitters.size(), 1u);
  RunSeconds(3.0f);
  EXPECT_EQ(Sampled(0).slots[0]->voice, nullptr);
  EXPECT_LT(Loudness(Frame()), 1e-4);

  // The session changes while the emitter is running, with no new StartSession, so the emitter has
  // to notice it by itself.
  game.sessionType = links.crowd.sessionType = 10;
  links.crowd.phase = 4;
  links.crowd.countdownTime = 0.0f;
  links.crowd.now = 5.0f;  // the green: the crowd heads for 1.0
  RunSeconds(3.0f);
  SoundSample& crowd = *Sampled(0).slots[0];
  ASSERT_NE(crowd.voice, nullptr);
  EXPECT_GT(sound.ambience.crowdLevel, 0.0f);
  // The volume may trail the crowd level a little; the 0.05 allowed is one step of StepCrowdLevel.
  EXPECT_NEAR(crowd.playVolume, sound.ambience.crowdLevel, 0.05f);
  EXPECT_GT(Loudness(Frame()), 0.001);
}

TEST_F(TrackEmittersTest, AnEmitterOutOfTheViewsGroupsStaysSilentAndKeepsCounting) {
  auto& hidden = engine.AddTrackObject(emitter::kCrowd, {3.0f, 0.0f, 0.0f});
  hidden.inPlay = false;
  game.sessionType = links.crowd.sessionType = 10;
  StartSession();
  ASSERT_EQ(sound.ambience.emitters.size(), 1u);
  RunSeconds(4.0f);
  EXPECT_EQ(Sampled(0).slots[0]->voice, nullptr);
  // A countdown still within its interval shows that the hidden emitter goes on being timed.
  EXPECT_LE(Emitter(0).countdown, Emitter(0).interval);
  EXPECT_NE(engine.globalDrawFlags & 0x20u, 0u);
  hidden.inPlay = true;
  // Little more than a second is enough for the crowd to be heard once its object is in play, with
  // no restart of the session.
  RunSeconds(1.1f);
  EXPECT_NE(Sampled(0).slots[0]->voice, nullptr);
}

TEST_F(TrackEmittersTest, AirHornsSoundOnAShareOfTheChecksThatFollowsTheCrowdLevel) {
  engine.AddTrackObject(emitter::kAirHorns, {3.0f, 0.0f, 0.0f});
  StartSession();
  SampledEmitter& horns = Sampled(0);
  ASSERT_NE(horns.slots[0], nullptr);
  struct Case {
    float crowdLevel;
    double share;  // of the checks, at most
  };
  for (const Case& c : {Case{1.0f, 0.15}, Case{0.5f, 0.075}, Case{0.0f, 0.0}}) {
    SCOPED_TRACE(c.crowdLevel);
    // The check is built by hand and fired directly, without frames or countdowns, so each Fire is
    // one draw at a fixed crowd level.
    const EmitterFire fire{sound.System(), 1.0f, c.crowdLevel, 10, 5};
    int sounded = 0;
    const int checks = 2000;
    for (int check = 0; check < checks; ++check) {
      horns.Fire(fire);
      if (!horns.AnyPlaying()) continue;
      ++sounded;
      // Never two horns of one emitter at once.
      horns.Fire(fire);
      int playing = 0;
      for (const auto& slot : horns.slots) playing += slot->voice != nullptr ? 1 : 0;
      EXPECT_EQ(playing, 1);
      // Ends the horn before the next check. If it played on, AnyPlaying would stay true and every
      // later check would count as sounded.
      for (const auto& slot : horns.slots) slot->End();
    }
    // The table's values are uniform draws: the share lies near the chance.
    EXPECT_NEAR(static_cast<double>(sounded) / checks, c.share, 0.04);
    // The tolerance of 0.04 would let up to 80 of the 2000 checks sound, so an empty stand needs
    // this exact test too.
    if (c.share == 0.0) EXPECT_EQ(sounded, 0);
  }
}

// Five seconds of a race without a message must leave both horns silent, which sets the pit horn
// apart from emitters that fire on their own countdown.
TEST_F(TrackEmittersTest, ThePitHornSoundsOnlyOnItsMessageAtTheHornNearestTheCar) {
  engine.AddTrackObject(emitter::kPitHorn, {0.0f, 0.0f, 0.0f});
  engine.AddTrackObject(emitter::kPitHorn, {200.0f, 0.0f, 0.0f});
  game.sessionType = links.crowd.sessionType = 10;
  StartSession();
  ASSERT_EQ(sound.ambience.emitters.size(), 2u);
  RunSeconds(5.0f);
  EXPECT_EQ(Sampled(0).slots[0]->voice, nullptr);
  EXPECT_EQ(Sampled(1).slots[0]->voice, nullptr);
  // About 190 from the first horn and 11 from the second. The trigger is acted on in the next
  // frame, so Frame must run before the voices are checked.
  const float car[3] = {190.0f, 0.0f, 5.0f};
  sound.TriggerPitHorn(car);
  Frame();
  EXPECT_EQ(Sampled(0).slots[0]->voice, nullptr);
  EXPECT_NE(Sampled(1).slots[0]->voice, nullptr);
}

TEST_F(TrackEmittersTest, AnEnvironmentZoneActsWithinTenMetres) {
  engine.AddTrackObject(emitter::kZone, {0.0f, 0.0f, 0.0f});
  StartSession();
  struct Case {
    float distance;
    bool inside;
  };
  // The limit itself is outside: 9.9 is in and 10.0 is not. Both cases use the same zone and
  // system, so the zeros of the second also show that the values set by the first have been
  // cleared.
  for (const Case& c : {Case{9.9f, true}, Case{10.0f, false}}) {
    SCOPED_TRACE(c.distance);
    sound.System()->SetListener({c.distance, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    // The ambience clears the environment every frame; the zone sets it
    // again each time it wakes (every 0.05 s, once its first wait is over).
    for (int frame = 0; frame < 4; ++frame) sound.ambience.Update(sound.System(), 0.05f, 1.0f);
    EXPECT_FLOAT_EQ(sound.System()->environment[0], c.inside ? 0.35f : 0.0f);
    EXPECT_FLOAT_EQ(sound.System()->environment[2], c.inside ? 1.0f : 0.0f);
  }
}

}  // namespace
