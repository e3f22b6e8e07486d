#include "engine/views/screenview.h"

#include <numbers>
#include <string_view>

#include "engine/views/viewops.h"

namespace {

constexpr const char* kScreenViewName = "ScreenView";
constexpr float kRightAngle = std::numbers::pi_v<float> / 2.0f;
constexpr std::uint32_t kPoseLensViewportTargetConstants = 0x11e;

View* FindScreenView() {
  for (const auto& view : GlobalViews()) {
    if (std::string_view(view->name) == kScreenViewName) return view.get();
  }
  return nullptr;
}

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
  View* view = FindScreenView();
  return view != nullptr ? *view : MakeScreenView();
}

void RefitScreenView() {
  if (View* view = FindScreenView()) {
    Fit(*view);
  } else {
    MakeScreenView();
  }
}
