// Which parts of a car are drawn in each view mode: the whole car from
// outside, the cockpit and what can be seen from it, the parts a camera
// mounted on the car sees, or nothing but the root kept for logic.
#include <strings.h>

#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

// Shows and hides a car's instances to suit the viewpoint. SetViewMode settles the mode, passes it
// to the matching Apply method, or hides everything but the undrawn root, and then brings the
// sounds and detail scale into line. The Apply methods set the whole tree through the root first
// and correct single parts afterwards, so their order matters. They read player settings and flags
// such as tyresVisible only while they run, so a change to those needs a forced call to show in
// the same mode.
constexpr std::int32_t kOutsideView = 0;
constexpr std::int32_t kCockpitView = 1;
constexpr std::int32_t kCameraOnCarView = 2;
constexpr std::int32_t kNotDrawn = 3;

// Null is accepted, so callers can pass parts that the car may lack.
void Show(Instance* instance, std::int32_t withChildren = 0) {
  if (instance != nullptr) ShowInstance(*instance, 1, 1, withChildren);
}
void Hide(Instance* instance, std::int32_t withChildren = 0) {
  if (instance != nullptr) ShowInstance(*instance, 0, 0, withChildren);
}
// A part that has come off is left as it is, since the car's view mode no longer governs it.
void ShowIfAttached(const GraphicsPart& part) {
  if (part.IsAttached()) Show(part.instance);
}
// Everything hidden, then the root alone shown (drawn or not).
void RootAlone(Instance& root, bool drawn) {
  // The hiding covers the children and the root alike, so it has to come before the root is shown
  // again.
  ShowInstance(root, 0, 0, 1);
  ShowInstance(root, 1, drawn ? 1 : 0, 0);
}

}  // namespace

void VehicleGraphics::SetViewMode(std::int32_t mode, bool force) {
  if (mode < kOutsideView || mode > kNotDrawn) return;
  // A slot that is not shown gets the undrawn mode whatever was asked, and that is the mode
  // stored. Asking for the outside view once the slot is shown again thus counts as a change and
  // is carried out.
  if (!owner_.shown) mode = kNotDrawn;
  if (mode == viewMode && !force) return;
  // Remembered so that the detail scale is applied again at the end only if the body started or
  // stopped being kept for shadows.
  const bool keptBefore = bodyKeptForShadows;
  bodyKeptForShadows = false;
  viewMode = mode;
  castsShadows = false;
  if (root.instance != nullptr) {
    switch (mode) {
      case kOutsideView:
        ApplyOutsideView();
        break;
      case kCockpitView:
        ApplyCockpitView();
        break;
      case kCameraOnCarView:
        ApplyCameraOnCarView();
        break;
      default:
        RootAlone(*root.instance, false);
        break;
    }
  }
  VehicleSounds& sounds = owner_.vehicle.sounds;
  // Every mode but the outside one counts as inside, the undrawn one too. The sounds are reloaded
  // only when this changes, not on each switch between inside views.
  const bool inside = mode != kOutsideView;
  if (sounds.inside != inside) sounds.Reload(inside);
  appliedLights = AppliedLights{};
  if (keptBefore != bodyKeptForShadows) SetDetailScale(detailScale);
}

// Only records the two children; they change on screen when a view is next applied. Names are
// compared without regard to case, the last match wins, and a null name leaves its variant empty.
void VehicleGraphics::SetCockpitVariants(const char* intact, const char* damaged) {
  cockpitVariants = {};
  if (root.instance == nullptr) return;
  for (const auto& child : root.instance->children) {
    if (child == nullptr) break;
    if (intact != nullptr && strcasecmp(child->name, intact) == 0) cockpitVariants[0] = child.get();
    if (damaged != nullptr && strcasecmp(child->name, damaged) == 0) cockpitVariants[1] = child.get();
  }
}

void VehicleGraphics::ShowFittingCockpitVariant() {
  const bool damaged = AnyPartDetached();
  // Variant 0 is the intact cockpit and 1 the damaged one. With any part off, 1 is shown and 0
  // hidden, otherwise the reverse.
  Show(cockpitVariants[damaged ? 1 : 0]);
  Hide(cockpitVariants[damaged ? 0 : 1]);
}

void VehicleGraphics::ApplyOutsideView() {
  // Showing the whole tree also brings up parts that should stay hidden, which the lines below
  // take away again.
  Show(root.instance, 1);
  castsShadows = Linked<PlayerFileItems>().shadows.value > 1;
  Hide(named[kCockpit]);
  if (!tyresVisible)
    for (WheelGraphics& wheel : wheels) Hide(wheel.tyre.instance);
  if (!driverVisible) {
    Hide(named[kHelmet]);
    Hide(named[kBody]);
    Hide(named[kArms]);
  }
  // Debris that was hidden when captured has just been shown with the tree and is hidden again,
  // unless it has come off.
  for (const GraphicsPart& part : debris)
    if (part.IsAttached() && !part.shownAtCapture) Hide(part.instance);
  // From outside the damaged cockpit shows only once something came off.
  Hide(cockpitVariants[AnyPartDetached() ? 0 : 1]);
}

void VehicleGraphics::ApplyCockpitView() {
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  // From the cockpit the body is drawn only for its shadow, which takes a setting of 3 or more;
  // outside, 2 is enough.
  if (settings.shadows.value > 2) {
    RootAlone(*root.instance, true);
    bodyKeptForShadows = true;
    castsShadows = true;
  } else {
    RootAlone(*root.instance, false);
  }
  ShowIfAttached(frontWing);
  // Only the lowest bit counts: 1 and 3 show the rear parts, 2 does not.
  if ((settings.selfInCockpitRearview.value & 1) != 0) {
    ShowIfAttached(rearWing);
    // Wheels 2 and 3 are the rear pair, after the two front ones.
    if (tyresVisible)
      for (std::size_t w = 2; w < wheels.size(); ++w) ShowIfAttached(wheels[w].tyre);
  }
  if (frontWheelsInCockpit) {
    for (std::size_t w = 0; w < 2; ++w) {
      if (tyresVisible) ShowIfAttached(wheels[w].tyre);
      ShowIfAttached(wheels[w].spindle);
      Show(wheels[w].suspension);
    }
    Show(named[kSuspension]);
  }
  if (driverVisible) Show(named[kArms]);
  // A setting of 2 hides the steering wheel only for control kind 0; other cars still show theirs.
  const bool hideWheel = settings.steeringWheel.value == 2 && owner_.ControlKind() == 0;
  if (hideWheel) {
    Hide(named[kSteeringWheel]);
  } else {
    Show(named[kSteeringWheel]);
  }
  Show(named[kCockpit]);
  ShowFittingCockpitVariant();
}

void VehicleGraphics::ApplyCameraOnCarView() {
  RootAlone(*root.instance, false);
  castsShadows = Linked<PlayerFileItems>().shadows.value > 1;
  if ((Linked<PlayerFileItems>().selfInTVRearview.value & 1) != 0) {
    ShowIfAttached(rearWing);
    if (tyresVisible)
      for (std::size_t w = 2; w < wheels.size(); ++w) ShowIfAttached(wheels[w].tyre);
  }
  ShowIfAttached(frontWing);
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    // The front tyres and spindles appear here without asking frontWheelsInCockpit, while the
    // suspension is shown for all four wheels. Rear tyres depend on the rearview setting above.
    if (w < 2) {
      if (tyresVisible) ShowIfAttached(wheels[w].tyre);
      ShowIfAttached(wheels[w].spindle);
    }
    Show(wheels[w].suspension);
  }
  Show(named[kSuspension]);
  if (driverVisible) Show(named[kArms]);
  Show(named[kSteeringWheel]);
  // The root was hidden with its children, so debris has to be shown again piece by piece, leaving
  // out what was hidden at capture or has come off.
  for (const GraphicsPart& part : debris)
    if (part.IsAttached() && part.shownAtCapture) Show(part.instance);
  ShowFittingCockpitVariant();
}
