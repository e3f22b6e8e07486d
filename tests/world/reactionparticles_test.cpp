// A reaction's particles: the ring, the wheel and car emitters with their
// spacing, spray, the envelope and the flow of smoke over the cars.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effectsfixture.h"
#include "world/terrain/effectsrandom.h"
#include "world/terrain/emissionspacing.h"
#include "world/terrain/terrainmaterial.h"
#include "world/terrain/trackeffects.h"
#include "world/terrain/vehiclesmokestate.h"
#include "world/terrain/wheeleffectstate.h"

namespace {

using ReactionParticlesTest = EffectsTest;

// Creates reactions from their text definitions and checks when particles are born, how they look
// and when they go. Some tests emit straight from a reaction; others go through a terrain material
// with a wheel's state or through the car smoke emitter, where amounts, speed and spacing decide
// whether anything is emitted. Particles live in a fixed ring, with a packed stack of the live
// ones beside it. Detail level is read when a reaction creates its particles, so tests set it
// beforehand, and updates at a later clock carry particles through their envelope and release
// them.
TEST_F(ReactionParticlesTest, SixtyEmissionsIntoFiftyOverwriteTheFirstTen) {
  Reaction& dust = Made("REACTION=DUST MAX=50 DURATION=100");
  ASSERT_EQ(dust.capacity, 50);
  for (int n = 0; n < 60; ++n) dust.EmitPuff(static_cast<float>(n), {}, {}, 1.0f, nullptr, 1, -1, 1.0f);
  EXPECT_EQ(dust.LiveCount(), 50);
  EXPECT_EQ(dust.cursor, 10);
  for (int i = 0; i < 50; ++i) {
    // Emissions 50 to 59 went round to slots 0 to 9, so slot 3 was born at 53 while slot 10 still
    // holds the one from 10.
    const float expected = i < 10 ? 50.0f + static_cast<float>(i) : static_cast<float>(i);
    EXPECT_EQ(dust.particles[static_cast<std::size_t>(i)].birth, expected) << i;
  }
  EXPECT_EQ(dust.System()->activeCount, 50);

  // Released out of order, the live stack stays packed; killing frees all.
  dust.ReleaseParticle(dust.particles[3]);
  EXPECT_EQ(dust.LiveCount(), 49);
  // Each live particle records its own place in the stack. Releasing one from the middle must
  // correct that record for whichever particle is moved into the gap.
  for (int i = 0; i < dust.LiveCount(); ++i) EXPECT_EQ(dust.liveStack[static_cast<std::size_t>(i)]->liveIndex, i);
  dust.KillParticles();
  EXPECT_EQ(dust.LiveCount(), 0);
  EXPECT_EQ(dust.System()->activeCount, 0);
}

TEST_F(ReactionParticlesTest, DetailLevelScalesCapacityAndRate) {
  struct Case {
    std::int32_t level;
    std::int32_t capacity;
    float rate;
  };
  // Each level below 4 multiplies by 0.6: 1, 0.6, 0.36, 0.216, with level 0 cut to nothing.
  // Capacity is MAX times the rate as a whole number, so 21.6 becomes 22.
  for (const Case c : {Case{0, 0, 0.0f}, Case{1, 22, 0.216f}, Case{2, 36, 0.36f}, Case{3, 60, 0.6f},
                       Case{4, 100, 1.0f}}) {
    SCOPED_TRACE(c.level);
    // Set before the reaction is made, since its capacity is fixed at that point.
    settings.specialFX.value = c.level;
    Reaction& smoke = Made("REACTION=TIRESMOKE MAX=100", true);
    EXPECT_EQ(smoke.capacity, c.capacity);
    EXPECT_FLOAT_EQ(smoke.rate, c.rate);
    EXPECT_EQ(smoke.System() != nullptr, c.capacity > 0);
    if (c.capacity > 0) {
      EXPECT_STREQ(smoke.System()->name, "RT_TIRESMOKE_00");
    }
  }
}

TEST_F(ReactionParticlesTest, AMissingTextureLeavesTheReactionWithoutParticles) {
  Reaction& dust = Made("REACTION=DUST MAX=10 TEX=nowhere");
  // No slots exist in spite of MAX=10, so the emission below must give up before it picks one.
  EXPECT_EQ(dust.capacity, 0);
  EXPECT_EQ(dust.System(), nullptr);
  dust.EmitPuff(0.0f, {}, {}, 1.0f, nullptr, 1, -1, 1.0f);  // nothing happens
  EXPECT_EQ(dust.LiveCount(), 0);
}

TEST_F(ReactionParticlesTest, EnvelopeWithDistributionFromTheRandomTables) {
  Reaction& smoke = Made("REACTION=WHITESMOKE MAX=200 ASDENVELOPE=(1,2,3) DISTRIB=(0.5,0.5)");
  int shortened = 0;
  for (const Particle& p : smoke.particles) {
    const float attack = p.attackEnd;
    // The attack of 1 second varies by up to a fifth either way.
    EXPECT_GE(attack, 0.8f - 1e-5f);
    EXPECT_LE(attack, 1.2f + 1e-5f);
    EXPECT_NEAR(p.inverseAttack, 1.0f / attack, 1e-4f);
    EXPECT_GE(p.opacity, 174.0f);
    EXPECT_LE(p.opacity, 254.0f);
    // The colour is white in its low 24 bits; the top byte is left out of the comparison because
    // it holds the alpha.
    EXPECT_EQ(p.colour & 0x00FFFFFFu, 0x00FFFFFFu);
    EXPECT_NEAR(p.direction.Length(), 1.0f, 1e-5f);
    // The three phases add up to 6 s, and variation alone goes no lower than 0.8 of that, 4.8 s.
    // Anything shorter must have had the distribution's factor applied.
    shortened += p.lifetime < 0.8f * 6.0f - 1e-4f ? 1 : 0;
  }
  // About half get the distribution's factor.
  EXPECT_GT(shortened, 60);
  // Half of 200 would be 100, and the bounds leave 40 on either side for the spread of the random
  // tables.
  EXPECT_LT(shortened, 140);
}

// One wheel at a dust surface, stepped at the effects rate (1/40 s).
class WheelEmission : public ReactionParticlesTest {
 protected:
  // Drives a wheel in a straight line at constant speed for 80 steps, two seconds in all, and
  // returns the birth times in order of emission.
  std::vector<float> DustBirthsAtSpeed(float speed) {
    // Room for 500 and a long life mean that no puff is overwritten or expires in two seconds, so
    // slot order is also order of birth.
    Reaction& dust = Made("REACTION=DUST MAX=500 DURATION=100");
    TerrainMaterial material;
    material.AddReaction(&dust);
    material.topSpeedFactor = 1.0f;
    WheelEffectState state;
    state.dustAmount = 1.0f;
    const Vector3 v{speed, 0.0f, 0.0f};
    for (int step = 1; step <= 80; ++step) {
      // Taken from the step number instead of being summed, so rounding errors do not pile up in
      // the spacing.
      const float t = static_cast<float>(step) / 40.0f;
      material.EmitWheelReactions(state, t, v * t, v, nullptr, 3);
    }
    std::vector<float> births;
    for (int i = 0; i < dust.LiveCount(); ++i) births.push_back(dust.particles[static_cast<std::size_t>(i)].birth);
    return births;
  }
};

TEST_F(WheelEmission, DustComesByTimeStandingAndByDistanceAbove16MetresASecond) {
  settings.specialFX.value = 4;
  struct Case {
    float speed;
    // Distance overtakes time at 2.4 / 0.15 = 16 m/s. At 20 m/s the 2.4 m take 0.12 s, or 19.2
    // sub-steps, so the puff falls on the 20th, at 0.125 s.
    float shortest, longest;
  };
  // Standing, and at 10 m/s, a puff every 0.15 s: on the sub-step grid of
  // 1/160 s that is 0.15 or the next sub-step, as single precision falls. At
  // 20 m/s the 2.4 m come first: every 0.125 s.
  for (const Case c : {Case{0.0f, 0.15f, 0.15625f}, Case{10.0f, 0.15f, 0.15625f}, Case{20.0f, 0.125f, 0.125f}}) {
    SCOPED_TRACE(c.speed);
    const std::vector<float> births = DustBirthsAtSpeed(c.speed);
    // Without enough births the loop below would pass with little or nothing compared.
    ASSERT_GT(births.size(), 5u);
    for (std::size_t i = 1; i < births.size(); ++i) {
      EXPECT_GE(births[i] - births[i - 1], c.shortest - 1e-4f);
      EXPECT_LE(births[i] - births[i - 1], c.longest + 1e-4f);
    }
  }
}

TEST_F(ReactionParticlesTest, SplashAlwaysSprayOnlyWithAnAmountAndSpeed) {
  std::vector<Reaction>& reactions = Read("REACTION=SPRAY MAX=20\nREACTION=SPLASH MAX=20 SCALE=(2,2,2)");
  for (Reaction& r : reactions) r.CreateParticles(0, false, sphere);
  Reaction& spray = reactions[0];
  Reaction& splash = reactions[1];
  TerrainMaterial material;
  material.AddReaction(&spray);
  material.AddReaction(&splash);
  WheelEffectState state;
  EXPECT_TRUE(material.HasWheelReactions(state));  // the splash
  struct Case {
    float amount;
    float speed;
    int sprays;
  };
  for (const Case c : {Case{0.0f, 5.0f, 0}, Case{1.0f, 0.5f, 0}, Case{1.0f, 2.0f, 1}}) {
    SCOPED_TRACE(c.speed);
    // Cleared for every case, so the counts belong to one call.
    spray.KillParticles();
    splash.KillParticles();
    state.sprayAmount = c.amount;
    // The time is 1.0 in every case and the state is carried over, yet the splash appears again in
    // the last one: it does not wait for a spacing to pass.
    material.EmitWheelReactions(state, 1.0f, {}, {c.speed, 0.0f, 0.0f}, nullptr, 0);
    EXPECT_EQ(spray.LiveCount(), c.sprays);
    EXPECT_EQ(splash.LiveCount(), c.speed >= 1.0f ? 1 : 0);  // every step, but only moving
  }
}

TEST_F(ReactionParticlesTest, EngineSmokeAndFlamesByTheirOwnSpacing) {
  settings.specialFX.value = 4;
  std::vector<Reaction>& reactions = Read("REACTION=WHITESMOKE MAX=50 DURATION=100\nREACTION=FLAMES MAX=50 DURATION=100");
  for (Reaction& r : reactions) r.CreateParticles(0, false, sphere);
  SpecialFX fx;
  fx.whiteSmokeReaction = &reactions[0];
  fx.flamesReaction = &reactions[1];
  VehicleSmokeState car;
  EXPECT_FALSE(SpecialFX::HasVehicleSmoke(car));
  car.white.amount = 0.5f;
  car.flames.amount = 1.0f;
  car.black.amount = 1.0f;  // no black-smoke reaction: nothing
  // This looks at the car's amounts alone and knows nothing of the reactions, so true does not
  // promise that particles follow.
  EXPECT_TRUE(SpecialFX::HasVehicleSmoke(car));
  // One effects step standing still: white smoke once (every 0.05 s), flames
  // on the first and the last sub-step (every 0.015 s).
  fx.EmitVehicleSmoke(car, 1.0f, {}, {}, 4);
  EXPECT_EQ(reactions[0].LiveCount(), 1);
  // The four sub-steps lie at 0, 0.00625, 0.0125 and 0.01875 s. Only the last is at least 0.015 s
  // after the first flame.
  EXPECT_EQ(reactions[1].LiveCount(), 2);
  // The cars' smoke rises on its own.
  EXPECT_FLOAT_EQ(reactions[0].particles[0].velocity.y, 0.25f);
}

TEST_F(ReactionParticlesTest, SlowSprayIsFainterByTheRampFactor) {
  Reaction& spray = Made("REACTION=SPRAY MAX=4 RAMPSPEED=16 OFFSETVEL=2");
  const auto opacityAt = [&](float speed) {
    // Both emissions then draw the same random numbers, so the opacities differ by speed alone.
    ResetEffectsRandom();
    spray.EmitSpray(0.0f, {}, {speed, 0.0f, 0.0f}, 1.0f, nullptr, -1, 1.0f);
    // The cursor has already moved on, so the newest particle is one slot back. Adding 3 modulo
    // the 4 slots does this without going negative when the cursor is 0. The copy keeps the first
    // result apart from the second emission.
    return spray.particles[static_cast<std::size_t>((spray.cursor + 3) % 4)];
  };
  // At 32 the speed is above the ramp speed of 16, so this one has full opacity and serves as the
  // measure.
  const Particle fast = opacityAt(32.0f);
  const Particle slow = opacityAt(8.0f);
  EXPECT_NEAR(slow.opacity, fast.opacity * 0.75f, 1e-3f);  // 1 - (1 - 8/16)^2
  EXPECT_FLOAT_EQ(slow.position.x, 2.0f);  // placed ahead of the wheel
  // A tenth of the wheel's 8 m/s is passed on to the particle.
  EXPECT_FLOAT_EQ(slow.velocity.x, 0.8f);
  EXPECT_FLOAT_EQ(slow.sizeFactor, 8.0f);
}

TEST_F(ReactionParticlesTest, FlowOwnerFollowsTheTwoSettings) {
  struct Case {
    bool emitter, smoke;
    std::int32_t owner;
  };
  // With one setting on, the owner is the emitter's own slot, 5 here. Both on give 104 whatever
  // that slot is, and both off give -1.
  for (const Case c : {Case{true, true, 104}, Case{true, false, 5}, Case{false, true, 5}, Case{false, false, -1}}) {
    EXPECT_EQ(FlowOwner(c.emitter, c.smoke, 5), c.owner);
  }
}

TEST_F(ReactionParticlesTest, SmokeFlowsOverCarsOnlyWhenTheSettingsSaySo) {
  // The car stands in slot 2 while the smoke below comes from slot 7, so a rule that spares only
  // the emitter's car still lets it flow here.
  cars.Place(2, {0.0f, 0.0f, 0.0f});
  struct Case {
    const char* name;
    bool emitterFlow, smokeFlow;
    bool flows;
  };
  const Case cases[] = {{"both on", true, true, true},
                        {"both off", false, false, false},
                        {"only smoke flow: every car but the emitter's", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.tireEmitterFlow.value = c.emitterFlow;
    settings.smokeFlow.value = c.smokeFlow;
    Reaction& smoke = Made("REACTION=TIRESMOKE MAX=10 DURATION=100 SCALE=(1,1,1)");
    TerrainMaterial material;
    material.AddReaction(&smoke);
    WheelEffectState state;
    state.tireSmokeAmount = 1.0f;
    // Born at the current clock beside the car's centre, so the short step that follows finds the
    // puff alive and within reach of the dome.
    material.EmitWheelReactions(state, static_cast<float>(vidMan.clock), {0.2f, 0.0f, 0.1f}, {}, nullptr, 7);
    ASSERT_GT(smoke.LiveCount(), 0);
    smoke.Update(Step(0.01));
    const ParticleEmitter& emitter = smoke.System()->emitters[0];
    // The dome over the car at the origin pushes the puff well above it.
    EXPECT_EQ(emitter.transform.position.y > 1.0f, c.flows);
  }
}

TEST_F(ReactionParticlesTest, SmokeFadesInHoldsAndFadesOutThenGoes) {
  Reaction& smoke = Made("REACTION=BLACKSMOKE MAX=1 ASDENVELOPE=(1,1,1)");
  Particle& p = smoke.particles[0];
  // Exact times replace the randomly varied ones, which lets the alphas below be compared for
  // equality.
  p.attackEnd = 1.0f;
  p.sustainEnd = 2.0f;
  p.decayEnd = 3.0f;
  p.inverseAttack = p.inverseDecay = 1.0f;
  const float start = static_cast<float>(vidMan.clock);
  smoke.EmitPuff(start, {}, {}, 1.0f, nullptr, 2, -1, 1.0f);
  // Set after the emission, so nothing done there can change it.
  p.opacity = 200.0f;
  struct Case {
    double after;
    std::uint32_t alpha;
  };
  // Half way through the attack gives 200 * 0.5 = 100, the sustain holds 200, and at 2.5 half of
  // the decay is left, 100 again.
  for (const Case c : {Case{0.5, 100}, Case{1.5, 200}, Case{2.5, 100}}) {
    vidMan.clock = start + c.after;
    smoke.Update(Frame());
    EXPECT_EQ(smoke.System()->emitters[0].colour >> 24, c.alpha) << c.after;
  }
  // Half a second past the end of the decay, the update itself has to release the particle.
  vidMan.clock = start + 3.5;
  smoke.Update(Frame());
  EXPECT_EQ(smoke.LiveCount(), 0);
}

}  // namespace
