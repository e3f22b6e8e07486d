// The skeleton of a track worker's arm drawn on GL mid-wave: the generated
// worker (legs, torso and the arm turned by one bone at the shoulder) from
// the pits archive, the arm posed half-way through its wave, the scene drawn
// and the arm's bone drawn over it as the debug drawing asks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/animation/animationdata.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/animation/meshanimations.h"
#include "engine/instances/instance.h"
#include "engine/instances/instancedebug.h"
#include "engine/instances/instanceops.h"
#include "engine/scenes/scenerender.h"
#include "engine/views/viewops.h"
#include "gfxdevice/meshdebugsubject.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "kestrelridgescenetest.h"
#include "picturecompare.h"
#include "picturepoints.h"

namespace {

constexpr const char* kYard =
    "AMBIENTCOLOR=(96, 96, 104)\n"
    "LIGHT=SUN\n{\n  TYPE=DIRECTIONAL\n  DIR=(-0.3, -0.8, 0.5)\n  COLOR=(255, 250, 240)\n  INTENSITY=1.0\n"
    "  ACTIVE=TRUE\n}\n"
    "VIEW=MAINVIEW\n{\n  POS=(0.0, 0.0, 0.0)\n  CLIPPLANES=(0.5, 100.0)\n  SIZE=(1.0, 1.0)\n  CENTER=(0.5, 0.5)\n"
    "  CLEAR=TRUE\n  COLOR=(40, 44, 52)\n}\n"
    "INSTANCE=WORKER\n{\n  MESHFILE=TRACKWORKERRIGHT.KVM\n}\n"
    "INSTANCE=WORKERBODY\n{\n  MESHFILE=TRACKWORKERRIGHT_01.KVM\n}\n"
    "INSTANCE=WORKERARM\n{\n  MESHFILE=TRACKWORKERRIGHT_02.KVM\n}\n";

// Where the generated right-hand worker's shoulder and hand are.
const Vector3 kShoulder{0.22f, 1.15f, 0.0f};
const Vector3 kHand{0.7f, 1.2f, 0.0f};

class SkeletonPictureTest : public KestrelRidgeSceneTest {
 protected:
  Picture Draw(bool skeleton) {
    RenderScene(*scene_, false);
    if (skeleton) {
      // The bone sits inside the arm and the torso: its drawing goes over
      // the picture, as through the figure. A line out of sight makes the
      // view the device's current one.
      device_->ClearView(view_, vornGraphicsDevice::kClearDepthOnly);
      device_->DrawWorldLine(view_, nullptr, Vector3{0, 100, 10}, Vector3{0, 100, 11}, 0xFF000000);
      DrawInstanceDebug(*arm_, MeshDebugSubject::kSkeleton, 0.5f);
    }
    return ReadOpaquePicture();
  }

  View* view_ = nullptr;
  Instance* arm_ = nullptr;
};

TEST_F(SkeletonPictureTest, AWorkersArmMidWaveShowsItsBoneAtTheShoulder) {
  LoadSmallScene(kYard, {"GameData\\Scripts\\PITS.MAS"});
  if (HasFatalFailure()) return;
  arm_ = FindInstance(*scene_, "WORKERARM");
  ASSERT_NE(arm_, nullptr);
  ASSERT_FALSE(arm_->meshes.empty());
  // The arm is the worker's second child object: the file's second motion.
  KeyframeAnimation* wave = LoadMeshAnimationAt(*arm_->meshes.front(), "WAVERIGHT.ANM", 1);
  ASSERT_NE(wave, nullptr);
  ASSERT_NE(wave->data, nullptr);
  // Close in front of the worker's shoulder, looking along +z.
  view_ = ActivateCloseView(0.8f, {0.3f, 1.25f, -0.9f});
  ASSERT_NE(view_, nullptr);

  SetAnimationTime(wave, 0.0f);
  const Picture rest = Draw(false);
  SetAnimationTime(wave, 0.5f * wave->data->duration);
  const Picture raised = Draw(false);
  const Picture skeleton = Draw(true);
  EXPECT_TRUE(MatchesReference(skeleton, std::string(VELORA_TEST_DATA) + "/worker_skeleton.png", 2, 0.01));

  // Mid-wave the hand has left where it hung at rest; the shoulder, the
  // bone's pivot, stays.
  EXPECT_NE(PixelAtPoint(*view_, rest, kHand), PixelAtPoint(*view_, raised, kHand));
  // The skeleton's lines change pixels only about the shoulder.
  std::int32_t sx = 0, sy = 0;
  ProjectToScreen(*view_, kShoulder, sx, sy);
  int changed = 0, far = 0;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * kWidth + x);
      if (raised.argb[at] == skeleton.argb[at]) continue;
      ++changed;
      if (std::abs(x - sx) > 24 || std::abs(y - sy) > 24) ++far;
    }
  }
  EXPECT_GT(changed, 10);
  EXPECT_EQ(far, 0) << "shoulder at " << sx << ", " << sy;
}

}  // namespace
