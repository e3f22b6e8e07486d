// The generated Kestrel Ridge seen from the track across to the glass on
// the pit wall: the glass shows the flat mirror picture of the banks and the
// horizon behind the viewer over what lies behind it, so its pixels change
// when the glass goes and again when the mirror has nothing to draw, while
// the rest of the picture stays as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/instances/instance.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/texturestage.h"
#include "engine/instances/instanceops.h"
#include "engine/reflections/reflectionmappers.h"
#include "engine/scenes/scenerender.h"
#include "engine/views/viewops.h"
#include "kestrelridgescenetest.h"
#include "picturecompare.h"

namespace {

constexpr float kEyeOffTheGlass = 14.0f;  // metres, on the track side
constexpr float kEyeHeight = 1.7f;        // above the glass's foot

// A rectangle of the picture (edges included) and its pixel comparisons.
struct GlassBand {
  std::int32_t left = 0, right = -1, top = 0, bottom = -1;
  int Pixels() const { return (right - left + 1) * (bottom - top + 1); }
  int Differing(const Picture& a, const Picture& b) const {
    int count = 0;
    for (std::int32_t y = top; y <= bottom; ++y)
      for (std::int32_t x = left; x <= right; ++x) {
        const std::size_t at = static_cast<std::size_t>(y * a.width + x);
        count += a.argb[at] != b.argb[at];
      }
    return count;
  }
};

// Turns the view about the vertical until it looks along the level
// direction; false when no heading does.
bool PoseLookingAlong(View& view, const Vector3& eye, const Vector3& direction) {
  float bestError = 1e9f;
  float bestHeading = 0.0f;
  for (int step = 0; step < 3600; ++step) {
    const float heading = static_cast<float>(step) * 6.2831853f / 3600.0f;
    SetViewPose(view, -eye.x, -eye.y, -eye.z, 0.0f, heading, 0.0f);
    UpdateView(view, kUpdatePose);
    Vector3 ahead;
    Matrix4::TransformPoint(eye + direction, ahead, view.viewMatrix);
    const float error = std::fabs(ahead.x) + std::fabs(ahead.y) + std::fabs(ahead.z - 1.0f);
    if (error < bestError) bestError = error, bestHeading = heading;
  }
  SetViewPose(view, -eye.x, -eye.y, -eye.z, 0.0f, bestHeading, 0.0f);
  UpdateView(view, kUpdatePose);
  return bestError < 0.01f;
}

class PitGlassPictureTest : public KestrelRidgeHookedSceneTest {
 protected:
  // Loads the circuit and faces the middle of the glass from the track.
  void LoadFacingTheGlass() {
    LoadKestrelRidge();
    if (HasFatalFailure()) return;
    RestoreSceneBuffers(*scene_);
    glass_ = FindInstance(*scene_, "PITGLASS");
    world_ = FindInstance(*scene_, "PITGLASSWORLD");
    mirror_ = FindReflectionMapper("PITGLASS");
    ASSERT_NE(glass_, nullptr);
    ASSERT_NE(world_, nullptr);
    ASSERT_NE(mirror_, nullptr);
    const MeshSection& pane = glass_->meshes.at(0)->sections.at(0);
    ASSERT_GT(pane.vertexCount, 0);
    // The pane's lowest corner nearest its middle is the foot of the spot
    // looked at.
    Vector3 middle;
    for (std::int32_t n = 0; n < pane.vertexCount; ++n) middle += pane.Position(n);
    middle *= 1.0f / static_cast<float>(pane.vertexCount);
    float best = 1e30f;
    for (std::int32_t n = 0; n < pane.vertexCount; ++n) {
      const Vector3 p = pane.Position(n);
      const float d = std::hypot(p.x - middle.x, p.z - middle.z) + (p.y > middle.y ? 1000.0f : 0.0f);
      if (d < best) best = d, foot_ = p;
    }
    const Plane& plane = world_->reflectPlane;
    towardsTrack_ = {plane.a, 0.0f, plane.c};
    const Vector3 eye = foot_ + towardsTrack_ * kEyeOffTheGlass + Vector3{0.0f, kEyeHeight, 0.0f};
    view_ = ActivateMainView();
    ASSERT_NE(view_, nullptr);
    view_->fovVertical = 0.8f;
    ASSERT_TRUE(PoseLookingAlong(*view_, eye, -towardsTrack_));
  }

  // Two frames: the mirror is drawn for the view before the glass samples it.
  Picture Draw() {
    RenderScene(*scene_, false);
    RenderScene(*scene_, false);
    return ReadOpaquePicture();
  }

  // The pixels the glass covers round the spot looked at: from a little
  // above the wall's top to a little below the glass's top edge, four metres
  // either side.
  GlassBand Band() const {
    const Vector3 along{-towardsTrack_.z, 0.0f, towardsTrack_.x};
    GlassBand band;
    std::int32_t x0 = 0, x1 = 0, unused = 0;
    ProjectToScreen(*view_, foot_ + along * -4.0f + Vector3{0.0f, 0.5f, 0.0f}, x0, unused);
    ProjectToScreen(*view_, foot_ + along * 4.0f + Vector3{0.0f, 0.5f, 0.0f}, x1, unused);
    band.left = std::max(std::min(x0, x1), 0);
    band.right = std::min(std::max(x0, x1), kWidth - 1);
    ProjectToScreen(*view_, foot_ + Vector3{0.0f, 0.9f, 0.0f}, unused, band.top);
    ProjectToScreen(*view_, foot_ + Vector3{0.0f, 0.1f, 0.0f}, unused, band.bottom);
    return band;
  }

  Instance* glass_ = nullptr;
  Instance* world_ = nullptr;
  ReflectionMapper* mirror_ = nullptr;
  View* view_ = nullptr;
  Vector3 foot_;
  Vector3 towardsTrack_;
};

TEST_F(PitGlassPictureTest, TheGlassShowsTheMirrorOfTheBanksOverWhatLiesBehindIt) {
  LoadFacingTheGlass();
  if (HasFatalFailure()) return;
  const Picture withGlass = Draw();
  EXPECT_NE(mirror_->flags & ReflectionMapper::kDrawn, 0u);
  EXPECT_TRUE(MatchesReference(withGlass, std::string(VELORA_TEST_DATA) + "/kestrelridge_pitglass.png", 2, 0.01));

  // The mirror's picture blended in by nothing: the glass shows only its
  // tint over what lies behind it.
  Material& material = *glass_->meshes.at(0)->sections.at(0).material;
  TextureStage* mirrorStage = nullptr;
  for (TextureStage& stage : material.stages)
    if ((stage.flags & TextureStage::kSamplesRenderSource) != 0) mirrorStage = &stage;
  ASSERT_NE(mirrorStage, nullptr);
  const float amount = mirrorStage->factor;
  EXPECT_GT(amount, 0.0f);
  mirrorStage->factor = 0.0f;
  const Picture emptyMirror = Draw();
  mirrorStage->factor = amount;
  // No glass at all: the wall's top and what lies behind it.
  HideInstance(*glass_);
  const Picture noGlass = Draw();

  // Within the glass's band round the spot looked at, most pixels change
  // when the glass goes and when its mirror picture is not blended in.
  const GlassBand band = Band();
  ASSERT_GT(band.Pixels(), 200);
  EXPECT_GT(band.Differing(withGlass, noGlass), band.Pixels() * 9 / 10);
  EXPECT_GT(band.Differing(withGlass, emptyMirror), band.Pixels() / 2);
  // Above and below the band (the sky, the banks, the wall and the ground
  // before it) nothing changes.
  for (const Picture* other : {&noGlass, &emptyMirror}) {
    int changed = 0;
    for (std::int32_t y = 0; y < kHeight; ++y) {
      if (y >= band.top - 2 && y <= band.bottom + 2) continue;
      for (std::int32_t x = 0; x < kWidth; ++x) {
        const std::size_t at = static_cast<std::size_t>(y * kWidth + x);
        changed += withGlass.argb[at] != other->argb[at];
      }
    }
    EXPECT_EQ(changed, 0);
  }
}

}  // namespace
