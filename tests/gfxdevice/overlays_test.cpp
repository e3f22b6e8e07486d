// Shadows, projectors and particle systems: what the device draws of the
// scene engine's records and the state it leaves, on the null device, and
// the colours they give when drawn on GL and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "gfxdevice/vorngraphicsdevice.h"
#include "headlessgl.h"

namespace {

// A section of quads side by side in the plane z = depth (each quad 2 wide,
// 2 high, left edges from x0 in steps of 3), 64-byte vertices with the
// colour of each quad at byte 24, two triangles a quad.
DeviceSection Quads(const std::vector<std::uint32_t>& colours, float x0, float depth) {
  DeviceSection section;
  const auto count = static_cast<std::int32_t>(colours.size());
  section.vertexCount = 4 * count;
  section.indexCount = 6 * count;
  section.primitiveType = 4;
  section.primitiveCount = 2 * count;
  // Only the position (bytes 0 to 11) and the colour (bytes 24 to 27) are written below; the rest
  // of each vertex stays zero.
  section.vertices.assign(static_cast<std::size_t>(section.vertexCount) * 64, 0);
  for (std::int32_t q = 0; q < count; ++q) {
    // With x0 at -8 the left edges are -8, -5 and -2, which leaves a gap of 1 between neighbours.
    const float left = x0 + 3.0f * static_cast<float>(q);
    const float corners[4][3] = {{left, -1, depth}, {left + 2, -1, depth}, {left + 2, 1, depth}, {left, 1, depth}};
    for (int c = 0; c < 4; ++c) {
      std::uint8_t* vertex = section.vertices.data() + static_cast<std::size_t>(4 * q + c) * 64;
      std::memcpy(vertex, corners[c], 12);
      std::memcpy(vertex + 24, &colours[static_cast<std::size_t>(q)], 4);
    }
    // Each quad has its own four vertices, so the second one's indices are 4, 5, 6, 4, 6, 7.
    // Indices are 16 bits wide, which limits a section to 16384 quads.
    const auto base = static_cast<std::uint16_t>(4 * q);
    for (std::uint16_t index : {0, 1, 2, 0, 2, 3}) section.indices.push_back(static_cast<std::uint16_t>(base + index));
  }
  return section;
}

// ---- the null device ----

class NullOverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The near and far distances set here are the values that later tests expect to find again
    // after drawing. The projector flag is on from the start, so a test that wants projectors left
    // out has to clear it.
    view_.width = 320;
    view_.height = 240;
    view_.fovVertical = 1.0f;
    view_.fovHorizontal = 1.2f;
    view_.nearDistance = 1.0f;
    view_.farDistance = 1000.0f;
    view_.flags = View::kDrawProjectors;
  }
  vornGraphicsDevice device_;
  Scene scene_;
  View view_;
};

// Drawing needs both the list's flag and an entry in that list. The cases also tell apart a call
// that returns early from one that goes on to set up the view but finds nothing to draw.
TEST_F(NullOverlaysTest, ShadowListsDrawOnlyWhatTheSceneAsksFor) {
  ShadowObject object;
  DeviceSection receiver = Quads({0xFFFFFFFF}, 0, 10);
  object.receivers = {&receiver};
  ShadowItem item;
  item.object = &object;
  struct Case {
    std::uint32_t sceneFlags;
    bool listed;
    int draws;
    bool untouched;  // the clip planes and projection never changed
  };
  const Case cases[] = {
      {0x40000, false, 0, true},                // only the receiver flag, empty lists
      {Scene::kStaticShadows, false, 0, true},  // both lists empty
      {0, true, 0, true},                       // a list but no list flag
      {Scene::kDynamicShadows, true, 0, false}, // only the other list asked for
      {Scene::kStaticShadows, true, 1, false},
  };
  // The 7 off the diagonal makes this matrix easy to recognise. The near and far distances are
  // restored after drawing, so only a replaced projection reveals that the clip planes were
  // changed in between.
  Matrix4 sentinel = Matrix4::Identity();
  sentinel.m[0][1] = 7.0f;
  for (const Case& c : cases) {
    scene_.flags = c.sceneFlags;
    // The scene is shared by all cases, so the list is emptied before each one.
    scene_.staticShadows.clear();
    if (c.listed) scene_.staticShadows.push_back(&item);
    view_.projection = sentinel;
    // The draw counter keeps running across calls, so each case compares the difference.
    const int draws = device_.sectionDraws;
    device_.DrawShadowLists(&scene_, &view_);
    EXPECT_EQ(device_.sectionDraws - draws, c.draws) << std::hex << c.sceneFlags;
    EXPECT_EQ(view_.nearDistance, 1.0f);
    EXPECT_EQ(view_.farDistance, 1000.0f);
    if (c.untouched) {
      EXPECT_EQ(view_.projection, sentinel) << "the clip planes were touched, flags " << std::hex << c.sceneFlags;
    }
  }
}

TEST_F(NullOverlaysTest, AProjectedShadowSetsStageOneByItsStrength) {
  ShadowObject object;
  ShadowItem item;
  item.object = &object;
  struct Case {
    std::uint32_t itemFlags;
    float strength;
    std::int32_t colourPreset;
    std::int32_t alphaPreset;
    std::uint32_t textureFactor;
  };
  // Unsigned arithmetic wraps: with the default shadow colour 0x80000000 this gives 0x800000FF. An
  // item with kStrengthRegister gets plain 255 instead.
  const std::uint32_t sceneFactor = 255u - device_.GetShadowColor();
  const Case cases[] = {
      {ShadowItem::kProjectsTexture, 0.0f, 0, 0, sceneFactor},   // no strength: stage 1 off
      {ShadowItem::kProjectsTexture, 0.6f, 19, 8, sceneFactor},
      {ShadowItem::kProjectsTexture | ShadowItem::kStrengthRegister, 0.6f, 19, 8, 255},
      {0, 0.6f, 0, -2, sceneFactor},                              // no projected texture: stage 1 off
  };
  scene_.flags = Scene::kStaticShadows;
  scene_.staticShadows = {&item};
  for (const Case& c : cases) {
    // Neither preset is an expected result, so a stage that the device failed to set would show
    // up, as would one left over from the previous case.
    device_.stages[1].SetColorPreset(4);
    device_.stages[1].SetAlphaPreset(2);
    item.flags = c.itemFlags;
    item.strength = c.strength;
    device_.DrawShadowLists(&scene_, &view_);
    EXPECT_EQ(device_.stages[1].colourPreset, c.colourPreset) << std::hex << c.itemFlags << " " << c.strength;
    // The value -2 marks a case whose alpha preset is not checked; there the colour preset of 0 is
    // what counts.
    if (c.alphaPreset != -2) {
      EXPECT_EQ(device_.stages[1].alphaPreset, c.alphaPreset);
    }
    EXPECT_EQ(device_.textureFactorColour, c.textureFactor);
  }
}

// The borrower has no object of its own, so the device must reach the receivers through its
// lender. The same section is listed twice and counts as two draws, which shows that receivers are
// not merged.
TEST_F(NullOverlaysTest, AShadowObjectIsDrawnThroughTheItemItBorrowsFrom) {
  ShadowObject object;
  DeviceSection receiver = Quads({0xFFFFFFFF}, 0, 10);
  object.receivers = {&receiver, &receiver};
  ShadowItem lender;
  lender.object = &object;
  ShadowItem borrower;
  borrower.flags = ShadowItem::kBorrowsObject;
  borrower.lender = &lender;
  scene_.flags = Scene::kDynamicShadows;
  scene_.dynamicShadows = {&borrower};
  device_.DrawShadowLists(&scene_, &view_);
  EXPECT_EQ(device_.sectionDraws, 2);
  // The scene engine's refusal leaves it out.
  device_.sceneLinks.prepareShadow = [](ShadowItem&, Scene&, bool) { return false; };
  device_.DrawShadowLists(&scene_, &view_);
  // The counter still stands at 2 from the first pass, so the refused item added nothing.
  EXPECT_EQ(device_.sectionDraws, 2);
}

// The object has no receivers, so any draw counted here comes from the extra batch. The section
// holds two quads, which makes 7 the highest valid index; a batch must pass both the count check
// and the index check to be drawn.
TEST_F(NullOverlaysTest, ExtraBatchesBeyondTheirArraysDrawNothing) {
  DeviceSection section = Quads({0xFFFFFFFF, 0xFFFFFFFF}, 0, 10);
  ASSERT_EQ(device_.CreateVertexBuffer(&section.vertexBuffer, 8, VertexBuffer::kWorldVertices, 14), 0);
  ShadowObject object;
  ShadowItem item;
  item.object = &object;
  scene_.flags = Scene::kStaticShadows;
  scene_.staticShadows = {&item};
  struct Case {
    std::int32_t indexCount;
    std::vector<std::uint16_t> indices;
    int draws;
  };
  const Case cases[] = {
      {6, {0, 1, 2, 4, 5, 6}, 1},
      {9, {0, 1, 2, 4, 5, 6}, 0},      // more indices than the array holds
      {3, {0, 1, 8}, 0},               // an index past the section's vertices
      {0, {}, 0},
  };
  for (const Case& c : cases) {
    // The batch is built anew for each case, with the claimed count kept separate from the array
    // so that the two can disagree.
    object.extraBatches = {ShadowTriangleBatch{0, c.indexCount, c.indices, &section}};
    const int draws = device_.sectionDraws;
    device_.DrawShadowLists(&scene_, &view_);
    EXPECT_EQ(device_.sectionDraws - draws, c.draws) << c.indexCount;
  }
  // The test created this buffer itself, so it also gives it back before the local section goes
  // away.
  device_.ReleaseVertexBuffer(section.vertexBuffer, 0);
}

// The current projector takes one of the eight places whatever its distance. That leaves seven for
// the nearest, at 1 to 7, so those at 8, 9 and 10 are left out while the one at 11 is drawn.
TEST_F(NullOverlaysTest, TheLimitLeavesOutTheFarthestButNeverTheCurrentProjector) {
  // Holds the projectors for the length of the test; the list passed to the device has only plain
  // pointers to them.
  std::vector<std::unique_ptr<ProjectorInstance>> owned;
  std::vector<ProjectorInstance*> list;
  // Eleven projectors at 1 .. 11; the current one is the farthest.
  for (int n = 0; n < 11; ++n) {
    owned.push_back(std::make_unique<ProjectorInstance>());
    owned.back()->sortDistance = static_cast<float>(n + 1);
    list.push_back(owned.back().get());
  }
  scene_.projectorLimit = 8;
  scene_.currentProjector = list[10];
  device_.DrawProjectors(list, &view_, &scene_);
  for (int n = 0; n < 11; ++n) {
    const bool drawn = (list[static_cast<std::size_t>(n)]->flags & ProjectorInstance::kDrawn) != 0;
    EXPECT_EQ(drawn, n < 7 || n == 10) << "projector at " << n + 1;
  }
  EXPECT_EQ(view_.nearDistance, 1.0f);
  EXPECT_EQ(view_.farDistance, 1000.0f);
}

TEST_F(NullOverlaysTest, ProjectorsNeedTheViewsFlagAndTheirVisibility) {
  ProjectorInstance near;
  ProjectorInstance hidden;
  std::vector<ProjectorInstance*> list = {&near, &hidden};
  // The hook compares addresses, so it turns down just this one record and lets the other through.
  device_.sceneLinks.projectorVisible = [&](const ProjectorInstance& p, const View&) { return &p != &hidden; };
  // With the view's flag off, even the visible projector must stay unmarked.
  view_.flags = 0;
  device_.DrawProjectors(list, &view_, &scene_);
  EXPECT_EQ(near.flags, 0u);
  view_.flags = View::kDrawProjectors;
  device_.DrawProjectors(list, &view_, &scene_);
  EXPECT_EQ(near.flags, ProjectorInstance::kDrawn);
  EXPECT_EQ(hidden.flags, 0u);
}

TEST_F(NullOverlaysTest, SceneDrawingEndsWithTheScenesProjectors) {
  ProjectorInstance projector;
  scene_.projectors = {&projector};
  // The projector is handed over only through the scene, so its kDrawn flag shows that scene
  // drawing reached the projector list.
  device_.RenderScene(&scene_, &view_, 0, true);
  EXPECT_EQ(projector.flags, ProjectorInstance::kDrawn);
}

// Three quads give 12 vertices and 18 indices, which three particles of 4 and 6 use up exactly.
// Four particles would need 16 vertices, 5 vertices each would need 15, and 7 indices each would
// need 21. In the last case 0x40000000 times 4 is 2 to the 32nd, which a 32-bit product would turn
// into 0 and let through.
TEST_F(NullOverlaysTest, ParticleCountsBeyondTheSectionDrawNothing) {
  DeviceSection section = Quads({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0, 10);
  ParticleSystemRecord system;
  system.section = &section;
  struct Case {
    std::int32_t live, verticesEach, indicesEach;
    int draws;
  };
  const Case cases[] = {
      {3, 4, 6, 1}, {2, 4, 6, 1}, {4, 4, 6, 0}, {3, 5, 6, 0}, {3, 4, 7, 0}, {0, 4, 6, 0}, {-1, 4, 6, 0},
      {0x40000000, 4, 6, 0},  // a product past 32 bits
  };
  for (const Case& c : cases) {
    system.activeCount = c.live;
    system.verticesPerEmitter = c.verticesEach;
    system.indicesPerEmitter = c.indicesEach;
    const int draws = device_.sectionDraws;
    device_.DrawParticleSystem(&view_, &system);
    EXPECT_EQ(device_.sectionDraws - draws, c.draws) << c.live << " x " << c.verticesEach << "/" << c.indicesEach;
  }
}

// ---- on GL, read back ----

constexpr std::uint32_t kClear = 0xFF808080;

// Gives each test a cleared target and a view along z, so that a test only has to build textures
// and sections, draw, and read pixels back. Textures and sections made through the helpers belong
// to the fixture and are released in TearDown, while materials and overlay records stay with the
// test.
class GlOverlaysTest : public HeadlessGlTest {
 protected:
  void SetUp() override {
    HeadlessGlTest::SetUp();
    // A skipped or failed base set-up may leave no device to work with, so nothing below may run.
    if (IsSkipped() || HasFatalFailure()) return;
    LookAlongZ(view_);
    view_.flags = View::kClearTarget | View::kDrawProjectors;
    // The colour and the clear flag must be in the view before ClearView runs, since the tests
    // compare untouched pixels with this grey.
    view_.clearColour = kClear;
    device_->SetRenderTarget(nullptr, &view_);
    device_->SetViewViewport(&view_);
    device_->UpdateView(&view_, 0);
    device_->ClearView(&view_, 0);
  }
  void TearDown() override {
    // GoogleTest also calls TearDown after a skipped SetUp, when the device can be null. The
    // buffers and surface objects are released while the device still exists, before the base
    // class finishes.
    if (device_ != nullptr) {
      if (!uploaded_.empty()) device_->ReleaseMeshGeometry(uploaded_, meshFlags_);
      for (auto& surface : textures_) device_->ReleaseSurfaceObjects(surface.get());
    }
    HeadlessGlTest::TearDown();
  }
  // A 4 x 4 texture of one ARGB colour in the format code (8 with alpha,
  // 14 without).
  Surface* SolidTexture(std::uint32_t argb, std::int32_t code) {
    // Held by pointer so that a surface keeps its address when the vector grows; materials and
    // projectors refer to it by that address.
    textures_.push_back(std::make_unique<Surface>());
    Surface& surface = *textures_.back();
    surface.kind = Surface::kSystemTexture;
    surface.width = surface.height = 4;
    surface.mipLevels = 1;
    surface.formatCode = code;
    surface.bitsPerPixel = 32;
    // The surface objects have to be created first, because the pixel storage filled below belongs
    // to one of them.
    EXPECT_EQ(device_->CreateSurfaceObjects(&surface, 0), 0) << LastErrorText();
    std::vector<std::uint8_t>& pixels = *surface.Object(Surface::kSystemTexture)->Pixels(0, 0);
    // The bound stops before an incomplete last pixel, so the copy cannot run past the end of the
    // storage.
    for (std::size_t n = 0; n + 4 <= pixels.size(); n += 4) std::memcpy(pixels.data() + n, &argb, 4);
    return &surface;
  }
  // A material sampling the texture in its first stage.
  static void UseTexture(Material& material, Surface* texture) {
    material.stages.resize(1);
    material.stages[0].surface = texture;
    material.currentLevel = 1;
    // The level's range of stages must stay within the one stage created above.
    material.levels[0].firstStage = 0;
    material.levels[0].stageCount = 1;
    material.levels[0].stateFlags = 0;
  }
  // The section kept by the fixture, with its material, in device buffers.
  DeviceSection& Upload(DeviceSection built, Material& material) {
    // The section moves into storage of its own, so the pointer kept for the release stays good
    // when more sections follow.
    sections_.push_back(std::make_unique<DeviceSection>(std::move(built)));
    DeviceSection& section = *sections_.back();
    section.material = &material;
    // Noted before the upload, so TearDown also releases a section whose upload did not go as
    // expected.
    uploaded_.push_back(&section);
    std::vector<DeviceSection*> one = {&section};
    EXPECT_EQ(device_->UploadMeshGeometry(one, meshFlags_), 1) << LastErrorText();
    device_->UnlockPools();
    return section;
  }
  ::testing::AssertionResult PixelIs(int x, int y, std::uint32_t rgb, int tolerance) {
    const std::uint32_t actual = ReadPixels(x, y, 1, 1)[0];
    for (int shift : {16, 8, 0}) {
      // The channels are converted to int before subtracting, as an unsigned difference would wrap
      // instead of going negative.
      if (std::abs(static_cast<int>(actual >> shift & 0xFF) - static_cast<int>(rgb >> shift & 0xFF)) > tolerance) {
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is 0x" << std::hex
                                             << (actual & 0xFFFFFF) << ", not 0x" << rgb;
      }
    }
    return ::testing::AssertionSuccess();
  }

  View view_;
  Scene scene_;
  std::vector<std::unique_ptr<Surface>> textures_;
  std::vector<std::unique_ptr<DeviceSection>> sections_;
  // Plain pointers into sections_, in the form that ReleaseMeshGeometry takes.
  std::vector<DeviceSection*> uploaded_;
  // Used by the uploads and again by the release in TearDown, so both work on the same flags.
  std::uint32_t meshFlags_ = 0;
};

TEST_F(GlOverlaysTest, BlendedParticlesShowHalfOverTheClearAndOnlyTheLiveOnes) {
  // Three half-transparent quads at z = 10: red 64..88, green 100..124,
  // blue 136..160 in x; rows 108..132. Two are alive.
  Material material;
  // Without blending the quads would replace the grey. With it, alpha 0x80 gives about half of
  // each: red is 128 + 64 = 192, or 0xC0, and the other channels keep 64, or 0x40.
  material.flags |= Material::kBlended;
  UseTexture(material, SolidTexture(0xFFFFFFFF, 8));
  DeviceSection& section = Upload(Quads({0x80FF0000, 0x8000FF00, 0x800000FF}, -8, 10), material);
  ParticleSystemRecord system;
  system.section = &section;
  system.shader = device_->FindShader(vornGraphicsDevice::kBuiltInShader);
  // The section holds three quads, but only the first two may appear.
  system.activeCount = 2;
  device_->DrawParticleSystem(&view_, &system);
  // Each sample is the middle of a quad, such as 76 between 64 and 88, well away from the edges.
  // The small tolerance allows for rounding in the blend.
  EXPECT_TRUE(PixelIs(76, 120, 0xC04040, 2));
  EXPECT_TRUE(PixelIs(112, 120, 0x40C040, 2));
  EXPECT_TRUE(PixelIs(148, 120, 0x808080, 0));  // not alive
  // Row 100 lies outside the quads' rows 108 to 132, so the clear colour must be untouched.
  EXPECT_TRUE(PixelIs(76, 100, 0x808080, 0));
}

TEST_F(GlOverlaysTest, AProjectorMultipliesItsTextureOntoTheSectionsItFallsOn) {
  // A white quad at z = 10 covering 100..124 x 108..132, never drawn itself;
  // the projector throws cyan onto it and multiplies with the grey clear.
  Material material;
  UseTexture(material, SolidTexture(0xFFFFFFFF, 14));
  DeviceSection& section = Upload(Quads({0xFFFFFFFF}, -5, 10), material);
  ProjectorInstance projector;
  projector.shader = device_->FindShader(vornGraphicsDevice::kBuiltInShader);
  projector.texture = SolidTexture(0xFF00FFFF, 14);
  // The result is the texture times what is already there, plus nothing: cyan has no red and full
  // green and blue, so the grey 0x808080 becomes 0x008080.
  projector.sourceBlend = 9;  // destination colour
  projector.destBlend = 1;    // zero
  // The section is only listed as a receiver and not drawn by itself, so any change in the picture
  // comes from the projector.
  projector.sections = {&section};
  scene_.projectors = {&projector};
  device_->DrawProjectors(scene_.projectors, &view_, &scene_);
  EXPECT_TRUE(PixelIs(112, 120, 0x008080, 1));
  // Column 90 is left of the quad's edge at 100, so the projector must not reach it.
  EXPECT_TRUE(PixelIs(90, 120, 0x808080, 0));
  EXPECT_NE(projector.flags & ProjectorInstance::kDrawn, 0u);
}

}  // namespace
