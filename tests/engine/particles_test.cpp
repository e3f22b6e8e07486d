// Particle systems on the null device: building from a description and its
// refusals, the packed active list, the setters and per-particle data, the
// copies written for a view (facing, colours, back to front), the scene's
// lists and the scene pass, and the buffers across a device reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/lights/lightops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/particles/particlebuffers.h"
#include "engine/particles/particledraw.h"
#include "engine/particles/particleemitters.h"
#include "engine/particles/particlesystem.h"
#include "engine/sceneenginehooks.h"
#include "engine/scenes/sceneload.h"
#include "foundation/enginestatefixture.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Holds its own scene and registers it in the engine's scene list for the length of a test. Made
// builds systems in that scene, and Vertex and Drawn read vertices back from system memory and
// from the device buffer.
class ParticlesTest : public EngineStateTest {
 protected:
  void SetUp() override {
    EngineStateTest::SetUp();
    hooks_.Start();
    SceneList().push_back(&scene_);
  }
  void TearDown() override {
    // The scene is a member of the fixture, so it must leave the global list before the fixture is
    // destroyed, or the list would keep a dangling pointer.
    std::erase(SceneList(), &scene_);
    scene_.particleSystems.clear();
    scene_.blendedParticleSystems.clear();
    // Materials go after the systems that use them, and before the hooks shut down.
    ClearMaterialLibrary(ParticleMaterialLibrary(), true);
    CurrentGraphicsDevice().ClearSceneState(nullptr);  // as an unload does
    hooks_.Shutdown();
    EngineStateTest::TearDown();
  }
  // The count is the number of emitters, and a plane has four vertices, so count 100 means 400
  // vertices. Passing flags replaces the default, so callers must include kPlane themselves.
  static ParticleDescription Plane(std::int32_t count, std::uint32_t flags = ParticleDescription::kPlane) {
    ParticleDescription description;
    InitParticleDescription(description);
    std::strcpy(description.name.data(), "test_smoke");
    description.flags = flags;
    description.count = count;
    return description;
  }
  // A failure is recorded but does not stop the test, and null comes back. Callers that use the
  // system check it first.
  ParticleSystem* Made(const ParticleDescription& description) {
    ParticleSystem* system = nullptr;
    EXPECT_EQ(CreateParticleSystem(&scene_, &system, description), 0) << LastErrorText();
    return system;
  }
  static ParticleVertex Vertex(const std::uint8_t* bytes, std::int32_t n) {
    ParticleVertex vertex;
    // Copied out rather than cast, so the bytes need neither the alignment nor the type of a
    // ParticleVertex.
    std::memcpy(&vertex, bytes + static_cast<std::size_t>(n) * sizeof vertex, sizeof vertex);
    return vertex;
  }
  // Vertex n of the device buffer as last written.
  static ParticleVertex Drawn(const ParticleSystem& system, std::int32_t n) {
    // Copies lie in slot order, not emitter order: corner c of a plane in slot s is vertex 4 * s +
    // c.
    return Vertex(system.geometry.vertexBuffer->streams[0].memory.data(), n);
  }
  // A system sits in one list or the other depending on blending, so both are counted.
  static std::size_t Listed(const Scene& scene) {
    return scene.particleSystems.size() + scene.blendedParticleSystems.size();
  }

  SceneEngineHooks hooks_;
  Scene scene_;
};

TEST_F(ParticlesTest, BuildingAPlaneSystem) {
  struct Case {
    const char* what;
    std::uint32_t flags;
    std::uint32_t materialFlags;
    std::int32_t vertices, indices;
    std::uint32_t systemFlags;
    bool blended;
  };
  // A hundred planes give 400 vertices. Two-sided planes take 12 indices each, 1200 in total, and
  // one-sided ones take 6, or 600. Only the fully facing system drops its back side; the upright
  // one keeps both.
  const Case cases[] = {
      {"two-sided", ParticleDescription::kPlane, 0, 400, 1200, 0x101, false},
      {"facing the viewer: one-sided", ParticleDescription::kPlane | ParticleDescription::kFaceViewer, 0, 400, 600,
       0x911, false},
      {"upright, blended", ParticleDescription::kPlane | ParticleDescription::kFaceViewerUpright,
       ParticleDescription::kAlphaBlended, 400, 1200, 0x121, true},
      {"per-particle data", ParticleDescription::kPlane | ParticleDescription::kPerParticleData, 0, 400, 1200, 0x701,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleDescription description = Plane(100, c.flags);
    description.materialFlags = c.materialFlags;
    description.colour = 0x00336699;  // no alpha: made opaque
    ParticleSystem* system = Made(description);
    ASSERT_NE(system, nullptr);
    EXPECT_STREQ(system->name, "TEST_SMOKE");
    EXPECT_EQ(system->flags, c.systemFlags | ParticleSystem::kBuffersMade);
    EXPECT_EQ(system->geometry.vertexCount, c.vertices);
    EXPECT_EQ(system->geometry.indexCount, c.indices);
    EXPECT_EQ(system->vertexSize, 64);
    // The template is the single copy the others are made from, so the opaque colour is already in
    // place before anything is drawn.
    EXPECT_EQ(Vertex(system->templateVertices.data(), 2).diffuse, 0xFF336699u);
    // The index buffer holds every copy, each counted from its own vertices.
    const auto* indices = reinterpret_cast<const std::uint16_t*>(system->geometry.indexBuffer->memory.data());
    // The last copy is number 99 and its vertices start at 99 * 4 = 396. Its last index is
    // therefore the template's last index plus 396.
    EXPECT_EQ(indices[static_cast<std::size_t>(c.indices - 1)], 99 * 4 + system->templateIndices.back());
    EXPECT_EQ(scene_.blendedParticleSystems.size(), c.blended ? 1u : 0u);
    EXPECT_EQ(DestroySceneParticleSystem(&scene_, system), 0);
    EXPECT_EQ(Listed(scene_), 0u);
  }
  // Destroying null is accepted and reports success.
  EXPECT_EQ(DestroySceneParticleSystem(&scene_, nullptr), 0);
}

TEST_F(ParticlesTest, RefusedDescriptionsLeaveNothingBehind) {
  struct Case {
    const char* what;
    ParticleDescription description;
    Scene* scene;
    std::string message;
  };
  ParticleDescription missingTexture = Plane(4);
  std::strcpy(missingTexture.textureName.data(), "nowhere.bmp");
  // Four vertices times 16385 is 65540, just past the limit, while 16384 copies make exactly
  // 65536, whose highest index, 65535, still fits in 16 bits.
  const Case cases[] = {
      {"no emitters", Plane(0), &scene_, "Invalid number of particles for system"},
      {"not a plane", Plane(4, 0), &scene_, "Plane is the only supported type for internal particles"},
      {"more vertices than 16-bit indices reach", Plane(16385), &scene_,
       "Particle system TEST_SMOKE needs 65540 vertices, more than 65536"},
      {"a texture that is nowhere", missingTexture, &scene_, "Error loading material test_smoke for particle system"},
      {"no scene", Plane(4), nullptr, "No scene to hold particle system test_smoke"},
      {"a mesh file that is nowhere", Plane(4, ParticleDescription::kKvm), &scene_, "Error initializing KVM particle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from a non-null value proves that the refusal itself sets the pointer to null. The
    // pointer is only compared, never followed.
    ParticleSystem* system = reinterpret_cast<ParticleSystem*>(&scene_);  // any non-null value
    EXPECT_EQ(CreateParticleSystem(c.scene, &system, c.description), -1);
    EXPECT_EQ(system, nullptr);
    EXPECT_EQ(LastErrorText(), c.message);
    EXPECT_EQ(Listed(scene_), 0u);
    // The cases share one material name, so the library is emptied to keep a material from one
    // case from answering for the next.
    ClearMaterialLibrary(ParticleMaterialLibrary(), true);
  }
  // 16384 copies of four vertices still fit.
  EXPECT_NE(Made(Plane(16384)), nullptr);
}

// Active emitters fill slots 0 to activeCount - 1 without gaps, and an emitter's slot, its block
// and its entry in activeList must agree.
TEST_F(ParticlesTest, TheActiveListStaysPacked) {
  ParticleSystem* system = Made(Plane(8, ParticleDescription::kPlane | ParticleDescription::kPerParticleData));
  ASSERT_NE(system, nullptr);
  // Slots are handed out in order of activation: emitter 3 gets slot 0 and emitter 5 gets slot 1.
  ActivateEmitter(system, 3);
  ActivateEmitter(system, 5);
  // Written while emitter 5 is in slot 1, so finding the value in slot 0 later shows that the
  // vertex data moved along with the emitter.
  SetParticleData(system, 5, 2, 1.0f, 2.0f, 3.0f, 0x11223344u);
  ReleaseParticleEmitter(system, 3);
  // Emitter 5 takes slot 0 and carries its vertices with it.
  EXPECT_EQ(system->activeCount, 1);
  EXPECT_EQ(system->emitters[5].slot, 0);
  EXPECT_EQ(system->activeList[0], &system->emitters[5]);
  EXPECT_EQ(system->emitters[5].block, system->SlotBlock(0));
  EXPECT_EQ(Vertex(system->SlotBlock(0), 2).diffuse, 0x11223344u);
  EXPECT_FALSE(system->emitters[3].Active());

  struct Case {
    const char* what;
    void (*operation)(ParticleSystem*);
    std::int32_t active;
  };
  // The rows run in turn on the same system, so their order matters. The first fills it to its 8
  // emitters, the second must leave all 8 alone, and the last starts from none.
  const Case cases[] = {
      {"beyond the emitters", [](ParticleSystem* s) { SetActiveEmitterCount(s, s->maxEmitters + 10); }, 8},
      {"negative and too large numbers", [](ParticleSystem* s) {
         // Valid emitters are 0 to 7, so -1 and 8 lie just outside on either side.
         ReleaseParticleEmitter(s, -1);
         ReleaseParticleEmitter(s, 8);
         ActivateEmitter(s, 8);
       }, 8},
      {"three", [](ParticleSystem* s) { SetActiveEmitterCount(s, 3); }, 3},
      {"none", [](ParticleSystem* s) { SetActiveEmitterCount(s, 0); }, 0},
      {"a negative number activates no one", [](ParticleSystem* s) {
         ActivateEmitter(s, -1);
         SetActiveEmitterCount(s, -4);
       }, 0},
  };
  for (const Case& c : cases) {
    c.operation(system);
    EXPECT_EQ(system->activeCount, c.active) << c.what;
    // Counts the emitters that call themselves active, as a check on activeCount that does not
    // depend on it.
    const auto active = std::count_if(system->emitters.begin(), system->emitters.end(),
                                      [](const ParticleEmitter& e) { return e.Active(); });
    EXPECT_EQ(active, c.active) << c.what;
    // Every used slot must hold an emitter that names that same slot.
    for (std::int32_t slot = 0; slot < system->activeCount; ++slot)
      EXPECT_EQ(system->activeList[static_cast<std::size_t>(slot)]->slot, slot) << c.what;
  }
}

TEST_F(ParticlesTest, SettersTouchOnlyActiveEmittersInsideTheSystem) {
  ParticleSystem* system = Made(Plane(4, ParticleDescription::kPlane | ParticleDescription::kPerParticleData));
  ASSERT_NE(system, nullptr);
  ActivateEmitter(system, 1);
  // Set by hand so that the checks below can tell a setter that clears it from one that does not.
  system->flags |= ParticleSystem::kStill;
  // An inactive emitter keeps its place, yet its record comes back.
  EXPECT_EQ(SetParticleEmitterPosition(system, 2, 5, 6, 7), &system->emitters[2]);
  EXPECT_EQ(system->emitters[2].transform.position, Vector3{});
  EXPECT_NE(system->flags & ParticleSystem::kStill, 0u);
  // An emitter number outside 0 to 3 yields null, unlike an inactive emitter, whose record is
  // still returned.
  EXPECT_EQ(SetParticleEmitterPosition(system, -1, 5, 6, 7), nullptr);
  EXPECT_EQ(SetParticleEmitterRotation(system, 4, 0, 0, 0), nullptr);
  EXPECT_EQ(SetParticleEmitterPosition(system, 1, 5, 6, 7), &system->emitters[1]);
  EXPECT_EQ(system->emitters[1].transform.position, (Vector3{5, 6, 7}));
  EXPECT_EQ(system->emitters[1].flags & ParticleEmitter::kMoved, ParticleEmitter::kMoved);
  // Moving an active emitter ends the still state, whereas the ignored call on emitter 2 left it
  // set.
  EXPECT_EQ(system->flags & ParticleSystem::kStill, 0u);

  // Vertices outside an emitter's block, and emitters outside the system,
  // are never written.
  const std::vector<std::uint8_t> before = system->emitterData;
  // A plane's vertices are 0 to 3, so 4 would land in the next block and -1 in the one before.
  SetParticleData(system, 1, 4, 1, 1, 1, 0xFFu);
  SetParticleData(system, 1, -1, 1, 1, 1, 0xFFu);
  SetParticleValue(system, -1, 0, 0xFFu);
  SetParticleValue(system, 0, 0, 0xFFu);  // inactive
  EXPECT_EQ(system->emitterData, before);
  // Vertex 3 is the last one inside the block, so this write must go through.
  SetParticleValue(system, 1, 3, 0x80FFFFFFu);
  EXPECT_EQ(Vertex(system->emitters[1].block, 3).diffuse, 0x80FFFFFFu);
  EXPECT_NE(system->flags & ParticleSystem::kDataChanged, 0u);

  struct Bias {
    std::int32_t bias;
    float zBias;
    bool flagged;
  };
  // Order matters here. The first value sets 3, and 16 and -1 are out of range and must leave that
  // 3 in place. 15 is the highest value accepted, and 0 takes the flag away again.
  for (const Bias b : {Bias{3, 3.0f, true}, Bias{16, 3.0f, true}, Bias{-1, 3.0f, true}, Bias{15, 15.0f, true},
                       Bias{0, 0.0f, false}}) {
    SetParticleZBias(system, b.bias);
    EXPECT_EQ(system->geometry.zBias, b.zBias) << b.bias;
    EXPECT_EQ((system->geometry.flags & MeshSection::kZBias) != 0, b.flagged) << b.bias;
  }
}

// Covers turning towards the view, scaling and tinting in one draw, then repeats the draw to show
// that it does not change its own input.
TEST_F(ParticlesTest, CopiesFaceTheViewerWithTheirColourProducts) {
  ParticleDescription description = Plane(3, ParticleDescription::kPlane | ParticleDescription::kFaceViewer);
  description.colour = 0xFF8040FFu;
  ParticleSystem* system = Made(description);
  ASSERT_NE(system, nullptr);
  SetActiveEmitterCount(system, 2);
  SetParticleEmitterPosition(system, 0, 10, 0, 0);
  SetParticleEmitterScale(system, 0, 2, 2, 2);
  // With the system colour 0xFF8040FF the products round down: 0xFF * 0x80 / 256 = 127.5 becomes
  // 0x7F, 0x40 * 0x80 / 256 is 0x20, and the zero byte stays zero.
  SetParticleEmitterValue(system, 0, 0x80FF8000u);
  SetParticleEmitterPosition(system, 1, 0, 0, 20);
  // A light brighter than full: the alpha byte stays full.
  SetLightIntensity(*scene_.directionalLights.front(), 2, 2.0f);
  View view;
  view.flags = View::kRunCallbacks;
  // A quarter turn about y. A copy left unturned would spread along x instead of z and fail the
  // first check below.
  view.transform.SetAngles(0.0f, 1.5707964f, 0.0f);  // looking along +x
  DrawParticleSystem(*system, scene_, view);
  // Emitter 0 is slot 0: its corners lie in the plane x = 10, two metres
  // across, turned to face back along the view.
  for (std::int32_t corner = 0; corner < 4; ++corner) {
    const ParticleVertex v = Drawn(*system, corner);
    EXPECT_NEAR(v.position[0], 10.0f, 1e-4f) << corner;
    // Corners lie half a unit from the centre, and scale 2 makes that 1. Only the size is
    // compared, so the order of the corners does not matter.
    EXPECT_NEAR(std::fabs(v.position[1]), 1.0f, 1e-4f) << corner;
    EXPECT_NEAR(std::fabs(v.position[2]), 1.0f, 1e-4f) << corner;
    // (0xFF, 0x80, 0x40, 0xFF) x (0x80, 0xFF, 0x80, 0x00) / 256, channel by channel.
    EXPECT_EQ(v.diffuse, 0x7F7F2000u) << corner;
    EXPECT_EQ(v.specular, 0u);
  }
  // Vertex 4 is the first corner of slot 1. Emitter 1 is unscaled, so its corners lie within half
  // a unit of z = 20.
  EXPECT_NEAR(Drawn(*system, 4).position[2], 20.0f, 0.5f);
  // Drawn again, the scale holds: it is neither lost nor applied twice.
  DrawParticleSystem(*system, scene_, view);
  EXPECT_NEAR(std::fabs(Drawn(*system, 0).position[1]), 1.0f, 1e-4f);
}

// Sorting rearranges the active list itself, so slots no longer follow emitter numbers after a
// draw, and later releases must cope with that.
TEST_F(ParticlesTest, BackToFrontOrderKeepsTheSlotsWhole) {
  ParticleSystem* system = Made(Plane(4));
  ASSERT_NE(system, nullptr);
  system->flags |= ParticleSystem::kBackToFront;
  SetActiveEmitterCount(system, 4);
  // Deliberately out of order. Seen from the origin the farthest come first: 40, 20, 10, 5, which
  // are emitters 1, 3, 2, 0.
  const float distances[] = {5, 40, 10, 20};
  for (std::int32_t n = 0; n < 4; ++n) SetParticleEmitterPosition(system, n, 0, 0, distances[n]);
  View view;
  DrawParticleSystem(*system, scene_, view);
  std::vector<std::int32_t> order;
  // Subtracting the start of the emitter array from a listed pointer gives the emitter's number.
  for (std::int32_t slot = 0; slot < 4; ++slot)
    order.push_back(static_cast<std::int32_t>(system->activeList[static_cast<std::size_t>(slot)] - system->emitters.data()));
  EXPECT_EQ(order, (std::vector<std::int32_t>{1, 3, 2, 0}));
  // Slot 0 now belongs to emitter 1. These planes do not turn to the viewer, so their corners lie
  // exactly at the emitter's z.
  EXPECT_NEAR(Drawn(*system, 0).position[2], 40.0f, 1e-4f);
  // Releasing after the sort still leaves every active emitter listed once.
  ReleaseParticleEmitter(system, 1);
  // Three emitters remain active, so only the first three entries count. They are sorted by
  // address because a release may fill the gap in any order.
  std::vector<const ParticleEmitter*> listed(system->activeList.begin(), system->activeList.begin() + 3);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<const ParticleEmitter*>{&system->emitters[0], &system->emitters[2], &system->emitters[3]}));
}

TEST_F(ParticlesTest, TheScenePassDrawsTheListsInViewsThatDrawParticles) {
  ParticleDescription blended = Plane(2);
  // The material flag alone decides which of the scene's two lists the system joins.
  blended.materialFlags = ParticleDescription::kAlphaBlended;
  ParticleSystem* first = Made(Plane(2));
  ParticleSystem* second = Made(blended);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(scene_.particleSystems.size(), 1u);
  EXPECT_EQ(scene_.blendedParticleSystems.size(), 1u);
  SetActiveEmitterCount(first, 1);
  SetActiveEmitterCount(second, 2);
  SetParticleEmitterPosition(first, 0, 1, 2, 3);
  SetParticleEmitterPosition(second, 1, 4, 5, 6);
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  // A new view lacks the particle flag, so the first pass must leave the buffers alone. Both
  // emitters, at z = 3 and 6, lie between the near and far distances.
  View view;
  view.width = 320;
  view.height = 240;
  view.nearDistance = 1.0f;
  view.farDistance = 100.0f;
  device.RenderScene(&scene_, &view);
  // -0.5 is the template's own corner, still in the buffer from creation. Once drawn, the emitter
  // at x = 1 moves it to 0.5.
  EXPECT_EQ(Drawn(*first, 0).position[0], -0.5f) << "not drawn without the view's particle flag";
  view.flags |= View::kRunCallbacks;
  device.RenderScene(&scene_, &view);
  EXPECT_NEAR(Drawn(*first, 0).position[0], 0.5f, 1e-5f);
  // Vertex 4 is the first corner of slot 1, half a unit above the emitter's y of 5.
  EXPECT_NEAR(Drawn(*second, 4).position[1], 5.5f, 1e-5f);
}

TEST_F(ParticlesTest, ADeviceResetReleasesAndRestoresTheBuffers) {
  ParticleSystem* system = Made(Plane(5, ParticleDescription::kPlane | ParticleDescription::kPerParticleData));
  ASSERT_NE(system, nullptr);
  SetActiveEmitterCount(system, 3);
  // Emitters were activated in order, so emitter 2 is in slot 2 and its vertex 1 is vertex 9 of
  // the buffer.
  SetParticleData(system, 2, 1, 7, 8, 9, 0xFF00FF00u);
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  device.ReleaseDeviceResources(false, false, false, false);
  EXPECT_NE(system->geometry.vertexBuffer, nullptr) << "kept without the particles flag";
  // The second argument selects particles. Their release drops both buffers and also deactivates
  // the emitters, so code that resumes after a reset cannot count on them being active.
  device.ReleaseDeviceResources(false, true, false, false);
  EXPECT_EQ(system->geometry.vertexBuffer, nullptr);
  EXPECT_EQ(system->geometry.indexBuffer, nullptr);
  EXPECT_EQ(system->flags & ParticleSystem::kBuffersMade, 0u);
  EXPECT_EQ(system->activeCount, 0);
  EXPECT_TRUE(std::none_of(system->emitters.begin(), system->emitters.end(),
                           [](const ParticleEmitter& e) { return e.Active(); }));
  // Nothing is drawn after this, so the colour read below must have been put into the new buffer
  // by the restore itself.
  device.RestoreDeviceResources();
  ASSERT_NE(system->geometry.vertexBuffer, nullptr);
  EXPECT_NE(system->flags & ParticleSystem::kBuffersMade, 0u);
  // The blocks' vertices go into the new buffer as they were.
  EXPECT_EQ(Drawn(*system, 2 * 4 + 1).diffuse, 0xFF00FF00u);
}

}  // namespace
