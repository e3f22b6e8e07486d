// Particles on the OpenGL device (llvmpipe through SDL's offscreen
// driver): a dust cloud of the generated track's effects, blended over
// Kestrel Ridge's road, drawn by the scene pass through the main view from
// above the finish line, and read back against a reference picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/materials/materiallibrary.h"
#include "engine/particles/particleemitters.h"
#include "engine/particles/particlesystem.h"
#include "engine/sceneenginehooks.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "foundation/archives/masfile.h"
#include "kestrelridgescenetest.h"
#include "picturecompare.h"

namespace {

const Vector3 kEye{0.0f, 40.0f, 0.0f};

class ParticlesPictureTest : public KestrelRidgeSceneTest {
 protected:
  void SetUp() override {
    KestrelRidgeSceneTest::SetUp();
    if (IsSkipped()) return;
    hooks_.Start();
  }
  void TearDown() override {
    if (scene_ != nullptr) {
      scene_->particleSystems.clear();
      scene_->blendedParticleSystems.clear();
    }
    ClearMaterialLibrary(ParticleMaterialLibrary(), true);
    if (archive_ != nullptr) CloseMASFile(archive_, false);
    KestrelRidgeSceneTest::TearDown();
  }

  SceneEngineHooks hooks_;
  MASFile* archive_ = nullptr;
};

TEST_F(ParticlesPictureTest, DustOverTheRoadFromAbove) {
  LoadKestrelRidge();
  if (HasFatalFailure()) return;
  RestoreSceneBuffers(*scene_);
  // The effects' textures, as the terrain file's [LOOSE] section opens them.
  ASSERT_EQ(OpenMASFile(&archive_, "GameData\\Locations\\COMMONMAPS.MAS", false), 0) << LastErrorText();
  View* view = ActivateMainView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->flags & View::kRunCallbacks, 0u) << "scene views draw particles";
  ASSERT_TRUE(PoseLookingDown(*view, kEye));

  // The gravel reaction's look: facing the viewer, one-sided, blended.
  ParticleDescription dust;
  InitParticleDescription(dust);
  std::strcpy(dust.name.data(), "RT_DUST_00");
  std::strcpy(dust.textureName.data(), "DUST.BMP");
  dust.flags = ParticleDescription::kPlane | ParticleDescription::kFaceViewer | ParticleDescription::kSingleSided;
  dust.materialFlags = ParticleDescription::kAlphaBlended;
  dust.colour = 0x80FFFFFFu;
  dust.count = 12;
  ParticleSystem* system = nullptr;
  ASSERT_EQ(CreateParticleSystem(scene_, &system, dust), 0) << LastErrorText();
  ASSERT_EQ(scene_->blendedParticleSystems.size(), 1u);
  // A trail of growing puffs along the road, the oldest the largest.
  for (std::int32_t n = 0; n < 8; ++n) {
    ActivateEmitter(system, n);
    const float size = 2.0f + 0.75f * static_cast<float>(n);
    SetParticleEmitterPosition(system, n, -12.0f + 3.0f * static_cast<float>(n), 0.6f, 0.0f);
    SetParticleEmitterScale(system, n, size, size, size);
    SetParticleEmitterValue(system, n, 0xFFFFFFFFu);
  }

  RenderScene(*scene_, false);
  Picture picture{kWidth, kHeight, ReadPixels(0, 0, kWidth, kHeight)};
  for (std::uint32_t& p : picture.argb) p |= 0xFF000000u;
  auto at = [&](const Vector3& point) {
    std::int32_t x = 0, y = 0;
    ProjectToScreen(*view, point, x, y);
    return picture.argb[static_cast<std::size_t>(std::clamp(y, 0, kHeight - 1) * kWidth + std::clamp(x, 0, kWidth - 1))];
  };
  // Under a puff's middle the dust's warm brown shows over the grey road;
  // away from the trail the road stays grey.
  for (float x : {0.0f, 3.0f, 6.0f}) {
    const std::uint32_t p = at({x, 0.0f, 0.0f});
    EXPECT_GT(((p >> 16) & 0xFF), (p & 0xFF) + 12) << std::hex << p << " at " << x;
  }
  const std::uint32_t road = at({-30.0f, 0.0f, 0.0f});
  EXPECT_LT(std::abs(static_cast<int>((road >> 16) & 0xFF) - static_cast<int>(road & 0xFF)), 12) << std::hex << road;
  EXPECT_TRUE(MatchesReference(picture, std::string(VELORA_TEST_DATA) + "/kestrelridge_dust.png", 2, 0.01));
}

}  // namespace
