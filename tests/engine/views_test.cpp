// Views of the scene engine: lists and lookup, the lens and viewport rules,
// callbacks and projection on the null device; a full update read back on GL.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/views/screenview.h"
#include "engine/views/viewops.h"
#include "foundation/enginestatefixture.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "headlessgl.h"

namespace {

// Stands in a display of 800 by 600 on the null device, so that rectangles given as fractions of
// the display come out as whole numbers the tests can name.
class ViewTest : public EngineStateTest {
 protected:
  void SetUp() override {
    EngineStateTest::SetUp();
    CurrentGraphicsDevice().modeWidth = 800;
    CurrentGraphicsDevice().modeHeight = 600;
  }
  // Views go first, while the engine state they belong to still exists; the display size then
  // returns to zero so the next test doesn't inherit it.
  void TearDown() override {
    DestroyAllGlobalViews();
    CurrentGraphicsDevice().modeWidth = CurrentGraphicsDevice().modeHeight = 0;
    EngineStateTest::TearDown();
  }
  // The global list owns the view. A test may destroy it through DestroyGlobalView or leave it to
  // TearDown, but must not delete it through the reference.
  static View& Global(const char* name, std::uint32_t flags = 0) {
    View* view = nullptr;
    EXPECT_EQ(CreateGlobalView(&view, name, flags), 0);
    return *view;
  }
};

TEST_F(ViewTest, FreshViewsHaveTheirDefaults) {
  View& view = Global("a name longer than thirty-one characters");
  // The name is cut to 31 characters, not refused.
  EXPECT_EQ(std::string(view.name), "a name longer than thirty-one c");
  EXPECT_EQ(view.flags, 0xE2u);
  EXPECT_FLOAT_EQ(view.fovHorizontal, 1.5708897f);
  EXPECT_FLOAT_EQ(view.fovVertical, 1.3090748f);
  EXPECT_EQ(view.nearDistance, 1.0f);
  EXPECT_EQ(view.farDistance, 1000.0f);
  EXPECT_EQ(view.clearColour, 0x484848u);
  EXPECT_EQ(view.width, 0);
  // Fields of view on a view without a height: no division by zero, the
  // horizontal angle kept.
  SetViewFOV(view, 0.5f, 1.0f, 0);
  EXPECT_FLOAT_EQ(view.fovHorizontal, 1.5708897f);
  SetViewRect(view, 0, 0, 0, 0, 0);
  // With width and height both zero the ratio would be 0/0; it falls back to 1, and the sphere
  // radius computed along with it stays finite.
  EXPECT_EQ(view.aspect, 1.0f);
  EXPECT_TRUE(std::isfinite(view.sphereRadius));
}

TEST_F(ViewTest, RectanglesAndFieldsOfView) {
  struct Case {
    const char* what;
    float x, y, w, h;
    std::uint32_t rectFlags;
    std::uint32_t viewFlags;
    std::int32_t left, width, height;
    bool fovXChanges;
  };
  // In the second row x is 0.5 * 800 = 400 and the width 0.75 * 800 = 600, which would end at
  // 1000, so it is cut to 400. In the third, without the display flag, the negative x becomes 0
  // while the width stays 1000, wider than the display. In the last, the view flag keeps the
  // horizontal angle as it was set.
  const Case cases[] = {
      {"whole display", 0, 0, 1, 1, kViewRectOfDisplay, 0, 0, 800, 600, true},
      {"cut to the display", 0.5f, 0, 0.75f, 1, kViewRectOfDisplay, 0, 400, 400, 600, true},
      {"negative x, never clipped", -20, 0, 1000, 300, 0, 0, 0, 1000, 300, true},
      {"explicit fovX stays", 0, 0, 400, 100, 0, View::kAspectFromFieldOfView, 0, 400, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View& view = Global("RECT");
    view.flags |= c.viewFlags;
    const float before = view.fovHorizontal;
    SetViewRect(view, c.x, c.y, c.w, c.h, c.rectFlags);
    EXPECT_EQ(view.left, c.left);
    EXPECT_EQ(view.width, c.width);
    EXPECT_EQ(view.height, c.height);
    EXPECT_EQ(view.centreX, static_cast<float>(c.left + c.width / 2));
    EXPECT_EQ(view.fovHorizontal != before, c.fovXChanges);
    // Destroying the view lets each row start again from the defaults under the same name.
    DestroyGlobalView(&view);
  }
  View& view = Global("LENS");
  SetViewRect(view, 0, 0, 400, 200, 0);
  const float fovX = view.fovHorizontal;
  // Planted by hand: if SetViewFOV went on to recompute anything, this odd value would be
  // overwritten.
  view.fovHorizontal = 0.25f;
  SetViewFOV(view, 2.0f, view.fovVertical, 0);  // unchanged fovY: nothing, not even fovX
  EXPECT_EQ(view.fovHorizontal, 0.25f);
  view.fovHorizontal = fovX;
  view.flags |= View::kFieldsOfViewLocked;
  // A copy, because the comparison below needs the plane as it was before the clip distances
  // change.
  const Plane planeBefore = view.viewPlanes[5];
  SetViewFOV(view, 1.0f, 0.5f, kViewFovForce);
  // The lock wins even over kViewFovForce, so the default vertical angle remains instead of 0.5.
  EXPECT_FLOAT_EQ(view.fovVertical, 1.3090748f);
  SetViewClip(view, 2.0f, 50.0f, 0);
  // The lock covers what is derived from the distances, not the distances themselves.
  EXPECT_EQ(view.farDistance, 50.0f);
  EXPECT_EQ(view.viewPlanes[5], planeBefore);  // a locked view keeps planes and sphere
}

TEST_F(ViewTest, SubViewsAreFoundBeforeTheirParents) {
  View& parent = Global("MIRROR");
  View& child = Global("mirror");
  View& other = Global("OTHER");
  AttachSubView(parent, child);
  // Three views were created, but attaching moves the child out of the global list and under its
  // parent.
  EXPECT_EQ(GlobalViews().size(), 2u);
  EXPECT_EQ(child.parent, &parent);
  // Names compare without regard to case, so parent and child both match here and the sub-view
  // wins.
  EXPECT_EQ(FindView(nullptr, "Mirror", nullptr), &child);
  EXPECT_EQ(FindView(nullptr, "other", nullptr), &other);
  // With OTHER as the last argument the result is null, although the same name is found without
  // it.
  EXPECT_EQ(FindView(nullptr, "MIRROR", &other), nullptr);
  View& second = Global("HIDDEN", View::kSecondList);
  // The flag puts the view in a separate list, which a search by name still covers.
  EXPECT_EQ(SecondGlobalViews().size(), 1u);
  EXPECT_EQ(FindView(nullptr, "hidden", nullptr), &second);
  DestroyGlobalView(&parent);  // with its sub-view
  // A null result shows the child went too, since it matched this name. Both references dangle
  // from here on.
  EXPECT_EQ(FindView(nullptr, "mirror", nullptr), nullptr);
}

TEST_F(ViewTest, CallbacksKeepTheirFirstContext) {
  View& view = Global("CALLS");
  // Static, so the lambda can use it without a capture and still convert to a plain function
  // pointer. It outlives the test body, hence the clear.
  static std::vector<int> seen;
  seen.clear();
  const auto record = [](View*, void* context) { seen.push_back(*static_cast<int*>(context)); };
  int first = 1, second = 2;
  AddViewCallback(view, record, &first);
  // The same function again: the call is ignored, and the second context doesn't replace the
  // first.
  AddViewCallback(view, record, &second);
  AddViewCallback(view, nullptr, &second);
  view.preCallbacks.push_back(nullptr);  // a failed allocation is skipped
  RunViewPreCallbacks(view);
  RunViewPostCallbacks(view);
  // Both runs together give one entry, so the callback ran from one of the two lists only, and the
  // null callback added nothing.
  EXPECT_EQ(seen, std::vector<int>{1});
}

TEST_F(ViewTest, ProjectionStaysInsideTheRectangle) {
  View& view = Global("EYE");
  SetViewRect(view, 100, 50, 200, 100, 0);
  SetViewFOV(view, 0, 1.0f, kViewFovForce);
  struct Case {
    Vector3 point;
    std::int32_t x, y;
  };
  // The rectangle spans 100 to 300 by 50 to 150 with its centre at 200, 100. A point far off to
  // the right and below is held at 300, 150. At depth zero there is nothing to divide by, so the
  // sign of each coordinate picks the edge: x -5 gives 100, y 3 gives the top at 50, and 0 gives
  // the centre.
  for (const Case& c : {Case{{0, 0, 10}, 200, 100}, Case{{1e6f, -1e6f, 10}, 300, 150}, Case{{-5, 0, 0}, 100, 100},
                        Case{{5, 3, 0}, 300, 50}, Case{{0, 0, 0}, 200, 100}}) {
    std::int32_t x = 0, y = 0;
    ProjectToScreen(view, c.point, x, y);
    EXPECT_EQ(x, c.x) << c.point.x << "," << c.point.y << "," << c.point.z;
    EXPECT_EQ(y, c.y);
  }
}

TEST_F(ViewTest, AnOrientationOffsetTurnsEveryLaterOrientation) {
  View& view = Global("MIRROR");
  struct Case {
    Vector3 offset, orientation, angles;
  };
  // Turns about one axis add up, whichever order the two rotations are
  // combined in.
  for (const Case& c : {Case{{0, 0.5f, 0}, {0, 0.3f, 0}, {0, 0.8f, 0}},
                        Case{{0.2f, 0, 0}, {-0.6f, 0, 0}, {-0.4f, 0, 0}},
                        Case{{0, 0, 0.25f}, {0, 0, 0.25f}, {0, 0, 0.5f}},
                        Case{{0, 0, 0}, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}}}) {
    // One view serves all rows. The offset is cleared first, or the zero orientation would be
    // turned by the offset of the row before.
    SetViewAngleOffset(view, 0, 0, 0);
    SetViewOrientation(view, 0, 0, 0);
    SetViewAngleOffset(view, c.offset.x, c.offset.y, c.offset.z);
    // A zero offset switches the flag off again, so the last row must return its orientation
    // unchanged.
    EXPECT_EQ((view.flags & View::kAngleOffsetActive) != 0, c.offset != Vector3{});
    SetViewOrientation(view, c.orientation.x, c.orientation.y, c.orientation.z);
    float a = 0, b = 0, d = 0;
    GetViewPose(view, nullptr, nullptr, nullptr, &a, &b, &d);
    EXPECT_NEAR(a, c.angles.x, 1e-5f);
    EXPECT_NEAR(b, c.angles.y, 1e-5f);
    EXPECT_NEAR(d, c.angles.z, 1e-5f);
  }
}

// Needs a real GL context; its views are destroyed before the base fixture takes that context
// down.
class GlViewTest : public HeadlessGlTest {
 protected:
  void TearDown() override {
    DestroyAllGlobalViews();
    HeadlessGlTest::TearDown();
  }
};

TEST_F(GlViewTest, AFullUpdateSetsProjectionViewportAndCulling) {
  View* view = nullptr;
  ASSERT_EQ(CreateGlobalView(&view, "MAIN", 0), 0);
  SetViewRect(*view, 10, 0, 100, kHeight, 0);
  SetViewClip(*view, 0.5f, 300.0f, 0);
  SetViewPose(*view, 1, 2, 3, 0.1f, 0.2f, 0.3f);
  std::vector<std::pair<int, int>> culling;
  for (const bool mirrored : {false, true}) {
    SetViewFlag(*view, View::kMirrored, mirrored ? 1 : 0);
    UpdateView(*view, 0x11e);
    // Built separately by the view itself, to compare with the matrix UpdateView stored.
    Matrix4 expected;
    view->BuildProjection(expected);
    EXPECT_EQ(view->projection, expected);
    // The eye holds the negated position of the pose.
    EXPECT_EQ(view->eye, (Vector3{-1, -2, -3}));
    // Read back from GL, so the checks see what reached the driver and not what the engine
    // believes it set.
    const platform::GlStateSnapshot state = Gl().ReadState();
    EXPECT_EQ((std::vector<int>(state.viewport, state.viewport + 4)), (std::vector<int>{10, 0, 100, kHeight}));
    EXPECT_TRUE(state.cullFace);
    // Kept as a pair, because the flip may show in the front face or in the culled side.
    culling.emplace_back(state.frontFace, state.cullFaceMode);
  }
  EXPECT_NE(culling[0], culling[1]);  // a mirrored view culls the other winding
}

TEST_F(GlViewTest, TheScreenViewLeadsTheGlobalListAndOutlivesADeviceReset) {
  View* main = nullptr;
  ASSERT_EQ(CreateGlobalView(&main, "MAIN", 0), 0);
  // The hook must be in place before the reset below, since SetDefaultState is what calls it.
  device_->screenViewRefit = RefitScreenView;
  RefitScreenView();
  View* screen = FindView(nullptr, "SCREENVIEW", nullptr);
  ASSERT_NE(screen, nullptr);
  // MAIN was created first, yet the screen view stands at the head of the list.
  EXPECT_EQ(GlobalViews().front().get(), screen);
  EXPECT_EQ(&ScreenView(), screen);
  // A rebuilt default state (as after a mode change) refits the same view.
  screen->width = 1;
  device_->ReleaseDefaultState();
  ASSERT_EQ(device_->SetDefaultState(), 0);
  device_->screenViewRefit = nullptr;
  // The same pointer: the refit reuses the view, and the spoiled width of 1 is put right below.
  EXPECT_EQ(FindView(nullptr, "ScreenView", nullptr), screen);
  EXPECT_EQ(std::string(screen->name), "ScreenView");
  EXPECT_EQ((std::vector<std::int32_t>{screen->left, screen->top, screen->width, screen->height}),
            (std::vector<std::int32_t>{0, 0, kWidth, kHeight}));
  EXPECT_EQ(screen->eye, (Vector3{0, 0, -150}));
  EXPECT_FLOAT_EQ(screen->fovVertical, 1.5707964f);
  EXPECT_EQ(screen->nearDistance, 0.1f);
  EXPECT_EQ(screen->farDistance, 1.0f);
  // MAIN and one screen view; a refit that created a second one would give 3.
  EXPECT_EQ(GlobalViews().size(), 2u);
}

}  // namespace
