/*
 * Keeps one named view covering the whole display. It is found by name among the views without a
 * scene, so after those lists are cleared the next use makes and fits it afresh.
 */
#include "engine/views/screenview.h"

#include <numbers>

#include "engine/views/viewops.h"

namespace {

constexpr const char* kScreenViewName = "ScreenView";
constexpr float kRightAngle = std::numbers::pi_v<float> / 2.0f;
constexpr std::uint32_t kPoseLensViewportTargetConstants = 0x11e;

void Fit(View& view) {
  SetViewPosition(view, 0.0f, 0.0f, 150.0f);
  SetViewOrientation(view, 0.0f, 0.0f, 0.0f);
  SetViewRect(view, 0.0f, 0.0f, 1.0f, 1.0f, kViewRectOfDisplay);
  SetViewClip(view, 0.1f, 1.0f, 0);
  SetViewFOV(view, kRightAngle, kRightAngle, 0);
  UpdateView(view, kPoseLensViewportTargetConstants);
}

View& MakeScreenView() {
  View* view = nullptr;
  CreateGlobalView(&view, kScreenViewName, kViewAtHead);
  Fit(*view);
  return *view;
}

}  // namespace

View& ScreenView() {
  View* view = FindView(nullptr, kScreenViewName, nullptr);
  return view != nullptr ? *view : MakeScreenView();
}

void RefitScreenView() {
  if (View* view = FindView(nullptr, kScreenViewName, nullptr)) {
    Fit(*view);
  } else {
    // The new view is fitted as it is made, so both branches end with a fitted view.
    MakeScreenView();
  }
}
