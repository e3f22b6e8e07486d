// Scene lights: the default sun and the lights a scene file makes, the light
// operations' edge cases, world placement, and the omni lights chosen for a
// lit mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "enginecontentfixture.h"
#include "engine/groups/groupops.h"
#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/lights/lightops.h"
#include "engine/lights/meshlights.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/math/matrix4.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Checks lights from their creation to their choice for a mesh. The first tests call the light
// operations directly on fresh scenes and follow the stored values, the change bits and the
// scene's counts of active lights. The next ones load small scene files written by the test itself
// and read the lights their blocks made. The last group places omni lights along the x axis around
// a mesh at the origin and compares the chosen list, including its order.
constexpr float kDegreesToRadians = 0.01745433f;

void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(DefaultLight, EveryScenesStartsWithTheWhiteSun) {
  Scene scene;
  ASSERT_EQ(scene.directionalLights.size(), 1u);
  const Light& sun = *scene.directionalLights.front();
  EXPECT_STREQ(sun.name, "DefaultDirLight");
  EXPECT_EQ(sun.type, Light::kDirectional);
  EXPECT_EQ(sun.scene, &scene);
  // The sun starts with both change bits set, as if its direction and colour had just been
  // assigned.
  EXPECT_EQ(sun.flags & (Light::kActive | Light::kDirectionChanged | Light::kColourChanged),
            Light::kActive | Light::kDirectionChanged | Light::kColourChanged);
  EXPECT_EQ(scene.directionalLightCount, 1);
  float r = 0, g = 0, b = 0;
  GetLightColor(sun, 2, &r, &g, &b);
  // White at full intensity reads back as 1 in each channel, which adds up to 3.
  EXPECT_EQ(r + g + b, 3.0f);
  // The same direction the light operation stores for the same vector.
  Light made;
  SetLightDirection(made, 0.2f, 0.0f, -0.13f);
  // The comparison is exact because both directions should come from the same normalising
  // arithmetic.
  EXPECT_EQ(sun.direction, made.direction);
  EXPECT_EQ(sun.worldDirection, made.direction);
  EXPECT_NEAR(sun.direction.Length(), 1.0f, 1e-6f);
  // The name is matched without regard to case, but the type has to agree as well.
  EXPECT_EQ(FindLight(scene, "defaultdirlight", Light::kDirectional), &sun);
  EXPECT_EQ(FindLight(scene, "DefaultDirLight", Light::kOmni), nullptr);
}

// The light operations' edge cases, each on a fresh scene.
TEST(LightOperations, EdgeCases) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> check;
  };
  // Each check is a void function, so a failed ASSERT leaves only that check and the remaining
  // cases still run.
  const Case cases[] = {
      {"a directional light replaces the default sun, a second one keeps the first",
       [](Scene& scene) {
         Light* sun = nullptr;
         Light* moon = nullptr;
         ASSERT_EQ(CreateLight(&scene, &sun, "Sun", Light::kDirectional, 1), 0);
         ASSERT_EQ(CreateLight(&scene, &moon, "Moon", Light::kDirectional, 1), 0);
         // Two lights and not three: the first directional light took the place of the default
         // sun, while the second was simply added.
         ASSERT_EQ(scene.directionalLights.size(), 2u);
         EXPECT_EQ(scene.directionalLights[0].get(), sun);
         EXPECT_EQ(FirstDirectionalLight(scene), sun);
         EXPECT_EQ(scene.directionalLightCount, 2);  // the default's count went with it
       }},
      {"switching an active light on again changes no count",
       [](Scene& scene) {
         Light* lamp = nullptr;
         ASSERT_EQ(CreateLight(&scene, &lamp, "Lamp", Light::kOmni, 1), 0);
         EXPECT_EQ(scene.omniLightCount, 1);
         EXPECT_NE(scene.flags & Scene::kOmniLightSwitched, 0u);
         // The bit set by the creation is cleared, so that it can show whether the repeated switch
         // marks the scene again.
         scene.flags &= ~Scene::kOmniLightSwitched;
         SetLightActive(*lamp, true);
         EXPECT_EQ(scene.omniLightCount, 1);
         EXPECT_EQ(scene.flags & Scene::kOmniLightSwitched, 0u);
         SetLightActive(*lamp, false);
         // The second call has to do nothing; if it counted again, the number of active lights
         // would fall to -1.
         SetLightActive(*lamp, false);
         EXPECT_EQ(scene.omniLightCount, 0);
       }},
      {"a spot light marks its own switch bit",
       [](Scene& scene) {
         Light* spot = nullptr;
         // Created with 0 as the last argument, the light is listed but inactive, so it is not
         // counted until it is switched on.
         ASSERT_EQ(CreateLight(&scene, &spot, "Spot", Light::kSpot, 0), 0);
         EXPECT_EQ(scene.spotLightCount, 0);
         SetLightActive(*spot, true);
         EXPECT_EQ(scene.spotLightCount, 1);
         EXPECT_EQ(scene.flags & (Scene::kOmniLightSwitched | Scene::kSpotLightSwitched), Scene::kSpotLightSwitched);
       }},
      {"a zero direction is stored as it is and still marked",
       [](Scene& scene) {
         Light& sun = *scene.directionalLights.front();
         sun.flags &= ~Light::kChangeBits;
         // A zero vector has no length to divide by, so it skips normalising and is kept as zeros
         // in both the local and the world direction.
         SetLightDirection(sun, 0.0f, 0.0f, 0.0f);
         EXPECT_EQ(sun.direction, Vector3{});
         EXPECT_EQ(sun.worldDirection, Vector3{});
         EXPECT_EQ(sun.flags & Light::kChangeBits, Light::kDirectionChanged);
       }},
      {"intensity of kind 4 is 0, and its colour is black",
       [](Scene& scene) {
         Light& sun = *scene.directionalLights.front();
         SetLightIntensity(sun, 4, 7.0f);
         EXPECT_EQ(GetLightIntensity(sun, 4), 0.0f);
         // The channels start at 1, so the sum is 0 only if GetLightColor really writes black for
         // the kind it does not know.
         float r = 1, g = 1, b = 1;
         GetLightColor(sun, 4, &r, &g, &b);
         EXPECT_EQ(r + g + b, 0.0f);
       }},
      {"colours are scaled by 1/255 and read back times their intensity",
       [](Scene& scene) {
         Light& sun = *scene.directionalLights.front();
         sun.flags &= ~Light::kChangeBits;
         // 0xFF8000 holds red 255, green 128 and blue 0. With intensity 2 the green reads back as
         // 2 * 128 / 255, about 1.004, so values above 1 are not cut off.
         SetLightColorPacked(sun, 1, 0xFF8000);
         SetLightIntensity(sun, 1, 2.0f);
         float r = 0, g = 0, b = 0;
         GetLightColor(sun, 1, &r, &g, &b);
         EXPECT_FLOAT_EQ(r, 2.0f * 255 * 0.003921569f);
         EXPECT_FLOAT_EQ(g, 2.0f * 128 * 0.003921569f);
         EXPECT_EQ(b, 0.0f);
         EXPECT_EQ(sun.flags & Light::kChangeBits, Light::kColourChanged);
       }},
      {"an unknown type makes nothing",
       [](Scene& scene) {
         Light* light = nullptr;
         EXPECT_EQ(CreateLight(&scene, &light, "Odd", 6, 1), -1);
         EXPECT_EQ(CreateLight(&scene, &light, "Odd", 1, 1), -1);
         EXPECT_EQ(light, nullptr);
         // The single light left over all four lists is the default sun; a refused type neither
         // adds a light nor replaces that one.
         EXPECT_EQ(scene.directionalLights.size() + scene.omniLights.size() + scene.spotLights.size() +
                       scene.volumeLights.size(),
                   1u);
       }},
      {"planes outside 0..5 are ignored; d is stored negated",
       [](Scene& scene) {
         Light* volume = nullptr;
         ASSERT_EQ(CreateLight(&scene, &volume, "Tunnel", Light::kVolume, 0), 0);
         // Plane 5 is the last valid index, and its d of 4 is stored as -4. The calls with 6 and
         // -1 must not write, and plane 0 is read to show that it kept its zeros.
         SetLightPlane(*volume, 5, 1, 2, 3, 4);
         SetLightPlane(*volume, 6, 9, 9, 9, 9);
         SetLightPlane(*volume, -1, 9, 9, 9, 9);
         EXPECT_EQ(volume->planes[5][3], -4.0f);
         EXPECT_EQ(volume->planes[0][0], 0.0f);
       }},
      {"a name keeps 15 characters",
       [](Scene& scene) {
         Light* light = nullptr;
         ASSERT_EQ(CreateLight(&scene, &light, "PITLANELAMP_0123456789", Light::kOmni, 0), 0);
         EXPECT_STREQ(light->name, "PITLANELAMP_012");
       }},
      {"destroying a light switches it off and unlists it",
       [](Scene& scene) {
         Light* lamp = nullptr;
         ASSERT_EQ(CreateLight(&scene, &lamp, "Lamp", Light::kOmni, 1), 0);
         // The lamp is still active here, so its removal also has to bring the omni count back
         // from 1 to 0.
         DestroyLight(&scene, lamp);
         EXPECT_TRUE(scene.omniLights.empty());
         EXPECT_EQ(scene.omniLightCount, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    c.check(scene);
  }
}

TEST(LightWorld, FollowsTheAttachedInstanceOrTheGivenMatrix) {
  Scene scene;
  Light* lamp = nullptr;
  ASSERT_EQ(CreateLight(&scene, &lamp, "Lamp", Light::kSpot, 1), 0);
  SetLightPosition(*lamp, 1.0f, 2.0f, 3.0f);
  // The length of 2 is normalised away, so the world direction below is (0, 0, 1).
  SetLightDirection(*lamp, 0.0f, 0.0f, 2.0f);
  ExpectVector(lamp->worldPosition, {1, 2, 3});
  ExpectVector(lamp->worldDirection, {0, 0, 1});

  // A turn of 90 degrees about y and a move of (10, 0, 0).
  Matrix4 matrix = Matrix4::Identity();
  matrix.m[0][0] = 0.0f;
  matrix.m[0][2] = -1.0f;
  matrix.m[2][0] = 1.0f;
  matrix.m[2][2] = 0.0f;
  matrix.m[3][0] = 10.0f;
  // With the change bits cleared and the last argument false, the update has no reason to run and
  // ignores the matrix; passing true forces it.
  lamp->flags &= ~Light::kChangeBits;
  UpdateLightWorld(*lamp, &matrix, false);  // nothing changed: nothing moves
  ExpectVector(lamp->worldPosition, {1, 2, 3});
  UpdateLightWorld(*lamp, &matrix, true);
  // Vectors multiply from the left: x = 1 * 0 + 3 * 1 + 10 = 13 and z = 1 * -1 + 3 * 0 = -1. The
  // direction is turned in the same way but not moved, so (0, 0, 1) becomes (1, 0, 0).
  ExpectVector(lamp->worldPosition, {13, 2, -1});
  ExpectVector(lamp->worldDirection, {1, 0, 0});

  Instance carrier(&scene);
  carrier.worldMatrix.m.m[3][1] = 100.0f;
  lamp->attachedInstance = &carrier;
  UpdateLightWorld(*lamp, &matrix, true);  // the instance's matrix wins
  // Only the carrier's lift of 100 shows, in y = 2 + 100. The given matrix is not applied on top
  // of it, or x would have changed too.
  ExpectVector(lamp->worldPosition, {1, 102, 3});
  ExpectVector(lamp->worldDirection, {0, 0, 1});
  // The carrier is declared after the scene and so is destroyed before it; detaching keeps the
  // lamp from pointing at an instance that is gone.
  DetachLights(scene, &carrier);
  EXPECT_EQ(lamp->attachedInstance, nullptr);
}

// ---- lights of a scene file ----

class SceneFileLightsTest : public EngineContentTest {
 protected:
  // Writes the mesh and the scene text, then loads the scene. It returns a value, so it can only
  // use EXPECT; callers check for null themselves and unload the scene when done.
  Scene* Load(const std::string& text) {
    WriteBytes("post.kvm", UnitTriangle().Build());
    MakeFile("lights.scn", text);
    Scene* scene = nullptr;
    EXPECT_EQ(LoadScene(nullptr, &scene, "lights.scn", 0), 0) << LastErrorText();
    return scene;
  }
};

TEST_F(SceneFileLightsTest, BlocksBecomeLightsOfTheirTypes) {
  Scene* scene = Load(
      "LIGHT=Sun\n{\nTYPE=DIRECTIONAL\nDIR=(0, -2, 0)\nCOLOR=(255, 255, 128)\nINTENSITY=0.5\nCASTSHADOW=TRUE\n}\n"
      "LIGHT=Moon\n{\nTYPE=DIRECTIONAL\nDIR=(1, 0, 0)\n}\n"
      "LIGHT=Lamp\n{\nTYPE=OMNI\nPOS=(1, 2, 3)\nRANGE=(5, 40)\nCOLOR=(0, 255, 0)\nACTIVE=FALSE\nMOVEABLE=TRUE\n}\n"
      "LIGHT=Beam\n{\nTYPE=SPOT\nPOS=(0, 5, 0)\nDIR=(0, -1, 0)\nHOTSPOT=30\n}\n"
      "LIGHT=Tunnel\n{\nTYPE=VOLUME\nPOS=(4, 0, 0)\nPLANE2=(0, 1, 0, 7)\n}\n"
      "INSTANCE=Post\n{\nMESHFILE=post.kvm\nLIGHT=Top\n{\nTYPE=OMNI\nPOS=(0, 3, 0)\n}\n}\n");
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->directionalLights.size(), 2u);
  const Light& sun = *scene->directionalLights[0];
  // Names from a scene file are stored in capitals.
  EXPECT_STREQ(sun.name, "SUN");  // the default is gone, the second sun kept the first
  ExpectVector(sun.direction, {0, -1, 0});
  EXPECT_NE(sun.flags & Light::kCastsShadow, 0u);
  // The stored colour is scaled by 1/255 only, about 0.502 for 128; the intensity of 0.5 is kept
  // apart and not multiplied in.
  EXPECT_FLOAT_EQ(sun.colour2.b, 128 * 0.003921569f);
  // The one INTENSITY line sets all three kinds of intensity.
  for (std::int32_t kind = 1; kind <= 3; ++kind) EXPECT_EQ(GetLightIntensity(sun, kind), 0.5f);
  EXPECT_EQ(scene->directionalLightCount, 2);

  ASSERT_EQ(scene->omniLights.size(), 2u);
  const Light& lamp = *scene->omniLights[0];
  ExpectVector(lamp.worldPosition, {1, 2, 3});
  // Of RANGE=(5, 40) the second number becomes the light's range.
  EXPECT_EQ(lamp.range, 40.0f);
  // ACTIVE=FALSE clears the active bit, so of the two bits only the moveable one remains.
  EXPECT_EQ(lamp.flags & (Light::kActive | Light::kMoveable), Light::kMoveable);
  const Light& top = *scene->omniLights[1];
  // A block without a RANGE line gets a range of 100; the spot light below does too.
  EXPECT_EQ(top.range, 100.0f);
  ASSERT_EQ(scene->staticInstances.size(), 1u);
  // A LIGHT block nested in an INSTANCE block is attached to that instance.
  EXPECT_EQ(top.attachedInstance, scene->staticInstances[0]);
  // Only Top is counted, since Lamp is listed but inactive.
  EXPECT_EQ(scene->omniLightCount, 1);

  ASSERT_EQ(scene->spotLights.size(), 1u);
  // The file gives the hotspot in degrees and the light keeps radians: 30 becomes about 0.5236.
  EXPECT_FLOAT_EQ(scene->spotLights[0]->hotspot, 30 * kDegreesToRadians);
  EXPECT_EQ(scene->spotLights[0]->range, 100.0f);
  ASSERT_EQ(scene->volumeLights.size(), 1u);
  EXPECT_EQ(scene->volumeLights[0]->planes[2][3], -7.0f);
  EXPECT_TRUE(scene->blocks.empty());  // lights are no longer kept as text

  UnloadScene(nullptr, scene);
}

TEST_F(SceneFileLightsTest, ALightOfADiscardedInstanceIsLeftUnattached) {
  // The instance's visibility groups are not wanted: it is dropped after its
  // light was made.
  SetGlobalLoadMask(~1u, 0);
  Scene* scene = Load("INSTANCE=Post\n{\nMESHFILE=post.kvm\nLIGHT=Top\n{\nTYPE=OMNI\n}\nVISGROUPS=(64)\n}\n");
  // The mask is put back right after loading, before an ASSERT could end the test and leave it
  // changed for later ones.
  SetGlobalLoadMask(~1u, 1);
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->staticInstances.empty());
  ASSERT_EQ(scene->omniLights.size(), 1u);
  EXPECT_EQ(scene->omniLights[0]->attachedInstance, nullptr);
  UnloadScene(nullptr, scene);
}

TEST_F(SceneFileLightsTest, TheShaderModelSetsTheLightsPerInstance) {
  struct Case {
    std::int32_t combined;
    std::int32_t lights;
  };
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  const std::int32_t kept = device.combinedLevel;
  // The limit does not simply grow with the level: 0x303 gets 6, the same as 0, while the smaller
  // 0x202 gets 8.
  for (const Case c : {Case{0x101, 8}, Case{0x202, 8}, Case{0x404, 12}, Case{0x408, 12}, Case{0x303, 6}, Case{0, 6}}) {
    SCOPED_TRACE(c.combined);
    // The level has to be set before loading, because the limit checked below is the one the
    // loaded scene came out with.
    device.combinedLevel = c.combined;
    Scene* scene = Load("LIGHT=Lamp\n{\nTYPE=OMNI\n}\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->maxInstanceLights, c.lights);
    UnloadScene(nullptr, scene);
  }
  // The device is shared with other tests, so its own level is put back.
  device.combinedLevel = kept;
}

// ---- lights chosen for a mesh ----

class MeshLightsTest : public ::testing::Test {
 protected:
  // The scene is declared before the instance that takes its address. The mesh is a sphere of
  // radius 1 at the origin with its centre already marked valid, so a light reaches it when its
  // distance is at most its range + 1.
  MeshLightsTest() : instance_(&scene_) {
    mesh_.instance = &instance_;
    mesh_.radius = 1.0f;
    mesh_.worldCentre = {0, 0, 0};
    mesh_.flags |= Mesh::kWorldCentreValid;
  }
  // An active omni light at x with the range.
  Light* Lamp(float x, float range, bool moveable = false) {
    Light* lamp = nullptr;
    // The name is numbered by the list's size before the call, giving L0, L1 and so on.
    CreateLight(&scene_, &lamp, ("L" + std::to_string(scene_.omniLights.size())).c_str(), Light::kOmni, 1);
    SetLightPosition(*lamp, x, 0.0f, 0.0f);
    SetLightRange(*lamp, range);
    if (moveable) lamp->flags |= Light::kMoveable;
    return lamp;
  }
  std::vector<Light*> Chosen() {
    ChooseMeshLights(scene_, nullptr, instance_, mesh_, scene_.omniLights);
    // Copies just the first lightCount entries, so a result stays as it was when the next call
    // fills the instance's table again.
    return {instance_.lights, instance_.lights + instance_.lightCount};
  }

  Scene scene_;
  Instance instance_;
  Mesh mesh_;
};

TEST_F(MeshLightsTest, TheNearestStaticLightsComeBeforeMoveableOnes) {
  std::vector<Light*> statics, moveables;
  // Eight in reach, alternating: the moveable ones are nearer.
  for (int k = 0; k < 4; ++k) {
    moveables.push_back(Lamp(1.0f + k, 20.0f, true));
    statics.push_back(Lamp(10.0f - k, 20.0f));
  }
  // The static lights lie at 10, 9, 8 and 7, so nearest first means the reverse of their creation.
  // They take four of the six places, and the moveable ones at 1 and 2 get the rest although they
  // are nearer.
  std::vector<Light*> expected = {statics[3], statics[2], statics[1], statics[0], moveables[0], moveables[1]};
  EXPECT_EQ(Chosen(), expected);
}

TEST_F(MeshLightsTest, OnlyActiveLightsInReachCountAndFewLightsKeepListOrder) {
  Light* far = Lamp(5.0f, 3.9f);   // 3.9 + 1 < 5: out of reach
  Light* edge = Lamp(5.0f, 4.0f);  // 4 + 1 = 5: just reaches
  Light* off = Lamp(1.0f, 10.0f);
  SetLightActive(*off, false);
  Light* near = Lamp(2.0f, 10.0f);
  (void)far;
  EXPECT_EQ(Chosen(), (std::vector<Light*>{edge, near}));  // under the limit: unsorted
  scene_.maxInstanceLights = 1;
  // With two candidates for one place, distance decides: the light at 2 beats the one at 5, though
  // it comes later in the list.
  EXPECT_EQ(Chosen(), (std::vector<Light*>{near}));
  // A limit of zero is valid and chooses no light.
  scene_.maxInstanceLights = 0;
  EXPECT_TRUE(Chosen().empty());
}

TEST_F(MeshLightsTest, LightsBeyondTheCandidateTableAreDropped) {
  // 130 lights reach the mesh; the two nearest come last in the list and
  // find the table full.
  for (int k = 0; k < kMaxLightCandidates; ++k) Lamp(50.0f + static_cast<float>(k), 1000.0f);
  Lamp(1.0f, 1000.0f);
  Lamp(2.0f, 1000.0f);
  scene_.maxInstanceLights = 12;
  const std::vector<Light*> chosen = Chosen();
  ASSERT_EQ(chosen.size(), 12u);
  // The first lights stand at 50, 51, 52 and so on, so nearest first is also list order. The
  // lights at 1 and 2 are missing because the table is filled in list order before distances are
  // compared.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(chosen[static_cast<std::size_t>(k)], scene_.omniLights[static_cast<std::size_t>(k)].get());
  // A limit above the instance's twelve places is held to twelve.
  scene_.maxInstanceLights = 40;
  EXPECT_EQ(Chosen().size(), 12u);
}

}  // namespace
