// The television helicopter: its flight loop, its sound and attenuation,
// the material override while the clock stands still, and how the Steward
// creates, advances and releases it.
#include "racecontrol/helicopter/helicopter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/services/audio.h"
#include "foundation/base/random.h"
#include "foundation/engine/scenerecords.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/steward.h"
#include "stewardfixture.h"

namespace {

// A "HELICOPTER" instance with an optional child object and animation, and
// the "HELI" material; records what the helicopter asks of them.
class HelicopterScene : public TrackSceneStub {
 public:
  HelicopterScene() {
    Add(Helicopter::kInstanceName);
    // The pointer is taken from the owner of the newly added instance, so it names the same object
    // that the helicopter will be given.
    heli = instances.back().get();
  }
  std::int32_t ChildCount(SceneInstance* instance) override { return instance == heli ? children : 0; }
  SceneInstance* Child(SceneInstance* instance, std::int32_t n) override {
    // The rotor is a member and not one of the scene's listed instances; it can be reached only as
    // child 0 of the helicopter.
    return instance == heli && n == 0 && children > 0 ? &rotor : nullptr;
  }
  SceneAnimation* FirstKeyframeAnimation(SceneInstance* object) override {
    return object == &rotor && hasAnimation ? Animation() : nullptr;
  }
  bool AnimationHasKeys(const SceneAnimation* animation) override { return animation == Animation() && keys; }
  float AnimationDuration(const SceneAnimation*) override { return duration; }
  void StartAnimation(SceneAnimation*) override { ++starts; }
  void SetAnimationTime(SceneAnimation*, float seconds) override { animationTimes.push_back(seconds); }
  // The library and the animation are opaque handles. The address of an int member serves as a
  // unique value that is not null and is only compared or passed on, never read through.
  MaterialLibrary* GlobalMaterialLibrary() override { return reinterpret_cast<MaterialLibrary*>(&library); }
  SceneMaterial* FindMaterial(MaterialLibrary*, const char* name) override {
    return withMaterial && std::string(name) == Helicopter::kMaterialName ? &material : nullptr;
  }
  void SetMaterialStageOverride(SceneInstance* instance, SceneMaterial* found, bool on, std::int32_t offset) override {
    // Only a call with the expected instance, material and offset is noted, so a wrong argument
    // shows up as a missing entry.
    if (instance == heli && found == &material && offset == 0) overrides.push_back(on);
  }

  SceneAnimation* Animation() { return reinterpret_cast<SceneAnimation*>(&animationToken); }

  Instance* heli = nullptr;
  Instance rotor{nullptr};
  std::int32_t children = 1;
  bool hasAnimation = true;
  bool keys = true;
  float duration = 40.0f;
  bool withMaterial = true;
  int library = 0;
  int animationToken = 0;
  Material material;
  std::int32_t starts = 0;
  std::vector<float> animationTimes;
  std::vector<bool> overrides;
};

// A sound layer that hands out one instance and records its use.
class HelicopterSound : public SoundService {
 public:
  const char* SoundFolder() const override { return "Sounds\\"; }
  std::int32_t CreateInstance(const char* path, bool looping, std::int32_t) override {
    created = path;
    createdLooping = looping;
    // The handle must not be 0, because the helicopter uses 0 for having no sound.
    return 7;
  }
  void SetAttenuation(std::int32_t, float inverseRange, float offset, float shape) override {
    attenuation = {inverseRange, offset, shape};
  }
  void PlayInstance(std::int32_t instance, std::int32_t priority, const float (&position)[3], const float (&)[3],
                    float gain, float pitch) override {
    // A play with another handle, priority or pitch is left out of the list, which makes the
    // comparison in the test fail.
    if (instance == 7 && priority == 2 && pitch == 1.0f) plays.push_back({position[0], position[1], position[2], gain});
  }
  void DestroySample(std::int32_t sample) override { destroyed.push_back(sample); }

  std::string created;
  bool createdLooping = false;
  std::vector<float> attenuation;
  std::vector<std::vector<float>> plays;
  std::vector<std::int32_t> destroyed;
};

// The sound is not registered here, so a test without its own registration runs with no sound
// system.
class HelicopterTest : public ::testing::Test {
 protected:
  // These options give an inverse range of 1 / 50 = 0.02 and an offset of 1 - 5 / 50 = 0.9, the
  // values the creation test expects.
  HelicopterTest() {
    options.soundFXVolume.value = 0.5f;
    options.helicopterRange.value = 50.0f;
    options.helicopterAmbient.value = 5.0f;
    options.helicopterShape.value = 0.6f;
    scene.positions[Helicopter::kInstanceName] = Vector3{10.0f, 80.0f, -20.0f};
  }
  HelicopterScene scene;
  HelicopterSound sound;
  PlayerFileItems options;
  LinkRegistration<SceneEngineService> sceneLink{scene};
  LinkRegistration<PlayerFileItems> optionsLink{options};
};

// The loop length stays 0 unless there is a child, an animation and key data, and with 0 the
// update sets no animation time. An animation without keys is still started once. The sound and
// the material override do not depend on the flight.
TEST_F(HelicopterTest, CreationFindsTheLoopTheSoundAndTheOverride) {
  struct Case {
    const char* name;
    std::int32_t children;
    bool animation;
    bool keys;
    bool soundSystem;
    float loopLength;
    std::int32_t starts;
  };
  const Case cases[] = {
      {"a keyed flight with sound", 1, true, true, true, 40.0f, 1},
      {"no sound system", 1, true, true, false, 40.0f, 1},
      {"no child objects", 0, true, true, true, 0.0f, 0},
      {"a child without an animation", 1, false, true, true, 0.0f, 0},
      {"an animation without key data", 1, true, false, true, 0.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.children = c.children;
    scene.hasAnimation = c.animation;
    scene.keys = c.keys;
    scene.starts = 0;
    scene.overrides.clear();
    scene.animationTimes.clear();
    sound = HelicopterSound();
    // The registration is held by pointer so that it can be left out of a case. It is declared
    // before the helicopter and so outlives it, and it ends with each pass of the loop.
    std::unique_ptr<LinkRegistration<SoundService>> soundLink;
    if (c.soundSystem) soundLink = std::make_unique<LinkRegistration<SoundService>>(sound);

    Helicopter helicopter;
    helicopter.Create(scene.heli);
    EXPECT_FLOAT_EQ(helicopter.loopLength, c.loopLength);
    EXPECT_EQ(scene.starts, c.starts);
    EXPECT_EQ(scene.overrides, std::vector<bool>{true});
    EXPECT_EQ(helicopter.sound != 0, c.soundSystem);
    if (c.soundSystem) {
      EXPECT_EQ(sound.created, "Sounds\\Ambient\\helicopter.wav");
      EXPECT_TRUE(sound.createdLooping);
      EXPECT_EQ(sound.attenuation, (std::vector<float>{0.02f, 0.9f, 0.6f}));
    }

    // A new helicopter has no time offset, so second 10 of the session is second 10 of the flight.
    // The sound plays at the mesh position with the effects volume, 0.5, as its gain.
    helicopter.Update(10.0f);
    EXPECT_EQ(scene.animationTimes, c.loopLength > 0.0f ? std::vector<float>{10.0f} : std::vector<float>{});
    const std::vector<std::vector<float>> heard = {{10.0f, 80.0f, -20.0f, 0.5f}};
    EXPECT_EQ(sound.plays, c.soundSystem ? heard : std::vector<std::vector<float>>{});
  }
}

// The offset is 1 less the ambient distance times the inverse range. With a range of 0 the inverse
// range is 1, so an ambient distance of 2.5 gives -1.5: the offset is not held at 0 or above.
TEST_F(HelicopterTest, RangeOfZeroOrLessGivesInverseRangeOne) {
  struct Case {
    float range;
    float ambient;
    float inverseRange;
    float offset;
  };
  const Case cases[] = {
      {0.0f, 2.5f, 1.0f, -1.5f},
      {-3.0f, 0.5f, 1.0f, 0.5f},
      {75.0f, 2.5f, 1.0f / 75.0f, 1.0f - 2.5f / 75.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const Helicopter::Attenuation attenuation = Helicopter::AttenuationFor(c.range, c.ambient, 0.7f);
    EXPECT_FLOAT_EQ(attenuation.inverseRange, c.inverseRange);
    EXPECT_FLOAT_EQ(attenuation.offset, c.offset);
    EXPECT_FLOAT_EQ(attenuation.shape, 0.7f);
  }
}

// The flight point wraps at the loop length and keeps the sign of the time.
TEST_F(HelicopterTest, TheFlightWrapsAtTheLoopFromTheRestartOffset) {
  Helicopter helicopter;
  helicopter.Create(scene.heli);
  randomSource.Fill(11u, 12u);
  // The number is read before Restart draws it. The mask keeps the position within the 256 entries
  // of the table.
  const float draw = randomSource.unit[randomSource.position & 0xFFu];
  helicopter.Restart();
  EXPECT_FLOAT_EQ(helicopter.timeOffset, draw * 40.0f);

  helicopter.timeOffset = 30.0f;
  // With the offset of 30 the sums are 30, 55, 125 and -15. Taken modulo 40 they give 30, 15, 5
  // and -15; the negative one is not moved up into the loop.
  for (const float t : {0.0f, 25.0f, 95.0f, -45.0f}) helicopter.Update(t);
  EXPECT_EQ(scene.animationTimes, (std::vector<float>{30.0f, 15.0f, 5.0f, -15.0f}));
}

TEST_F(HelicopterTest, AStillClockSetsTheOverrideAndAMovingOneClearsIt) {
  Helicopter helicopter;
  // No session time equals this start value, so the first update counts as a moving clock even at
  // time 0.
  EXPECT_EQ(helicopter.lastTime, -FLT_MAX);
  helicopter.Create(scene.heli);
  // The override is written on every update and not only when it changes, which is why the two
  // repeated times give two entries of true.
  for (const float t : {3.0f, 3.0f, 3.0f, 3.5f}) helicopter.Update(t);
  // Creation sets it; the first update clears it again.
  EXPECT_EQ(scene.overrides, (std::vector<bool>{true, false, true, true, false}));

  // Without the material neither the creation nor a still clock may ask for an override.
  scene.withMaterial = false;
  scene.overrides.clear();
  Helicopter plain;
  plain.Create(scene.heli);
  plain.Update(1.0f);
  plain.Update(1.0f);
  EXPECT_TRUE(scene.overrides.empty());
}

// Without a mesh to follow, the sound stays where it was last placed.
TEST_F(HelicopterTest, WithoutAMeshTheSoundStaysWhereItWas) {
  LinkRegistration<SoundService> soundLink(sound);
  Helicopter helicopter;
  helicopter.Create(scene.heli);
  helicopter.Update(1.0f);
  // The scene now has no position for the instance. The second play must reuse the stored one; a
  // position reset to zero would differ from the first play.
  scene.positions.clear();
  helicopter.Update(2.0f);
  ASSERT_EQ(sound.plays.size(), 2u);
  EXPECT_EQ(sound.plays[1], sound.plays[0]);
}

// Release puts the fields back to the state before Create, including the last time, so that the
// first update after another Create counts as movement again. The time offset is the one checked
// field that keeps its value.
TEST_F(HelicopterTest, ReleaseDestroysTheSoundAndKeepsTheOffset) {
  LinkRegistration<SoundService> soundLink(sound);
  Helicopter helicopter;
  helicopter.Create(scene.heli);
  helicopter.timeOffset = 12.0f;
  helicopter.Update(4.0f);
  helicopter.Release();
  EXPECT_EQ(sound.destroyed, std::vector<std::int32_t>{7});
  EXPECT_EQ(helicopter.instance, nullptr);
  EXPECT_EQ(helicopter.sound, 0);
  EXPECT_EQ(helicopter.loopLength, 0.0f);
  EXPECT_EQ(helicopter.material, nullptr);
  EXPECT_EQ(helicopter.lastTime, -FLT_MAX);
  EXPECT_EQ(helicopter.timeOffset, 12.0f);
}

// Both services are registered as members, thus before the test calls Start, which is when the
// Steward makes the helicopter.
class StewardHelicopterTest : public StewardFixture {
 protected:
  HelicopterScene heliScene;
  HelicopterSound sound;
  LinkRegistration<SceneEngineService> heliSceneLink{heliScene};
  LinkRegistration<SoundService> soundLink{sound};
};

// The Steward makes it at session load, advances it with the session clock
// (also while paused, which sets the override) and frees it at the end.
TEST_F(StewardHelicopterTest, TheStewardFliesTheHelicopterOfTheScene) {
  heliScene.positions[Helicopter::kInstanceName] = Vector3{1.0f, 2.0f, 3.0f};
  Start(Game::kPractice1);
  ASSERT_NE(steward.helicopter, nullptr);
  // Setting the offset to 0 removes any restart offset, so the flight times can be compared
  // directly with the clock.
  steward.helicopter->timeOffset = 0.0f;
  clock.clock = 5.0;
  // The clock stays at 5 for both updates. The first still differs from the start value and clears
  // the override set at creation; the second sees the same time and sets it again.
  game.paused = true;
  steward.Update();
  steward.Update();
  game.paused = false;
  EXPECT_EQ(heliScene.animationTimes, (std::vector<float>{5.0f, 5.0f}));
  EXPECT_EQ(heliScene.overrides, (std::vector<bool>{true, false, true}));
  steward.Post();
  EXPECT_EQ(steward.helicopter, nullptr);
  EXPECT_EQ(sound.destroyed, std::vector<std::int32_t>{7});
}

// The plain fixture's scene has no instance of that name, so the pointer stays null and users of
// the Steward must expect that.
TEST_F(StewardFixture, ASceneWithoutTheInstanceHasNoHelicopter) {
  Start(Game::kPractice1);
  EXPECT_EQ(steward.helicopter, nullptr);
}

}  // namespace
