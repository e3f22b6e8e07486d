/*
 * Turns requested camera modes into calls on the camera groups and remembers the outcome.
 * SetCameraMode is the centre: it turns down unknown numbers, hands trackside and swingman
 * requests to their helpers and selects the other onboard kinds itself. Two remembered modes are
 * later replayed through it: previous_, the way back from a special view, and pending_, a swingman
 * request held up by the pit lane. The onboard group's kind can differ from the stored mode, so
 * GetCameraMode derives the mode again from the kind.
 */
#include "camera/cameramodes.h"

namespace {

constexpr std::int32_t kFirstMode = 1;
constexpr std::int32_t kLastMode = 19;
constexpr std::int32_t kFirstSpecialMode = 16;
constexpr std::int32_t kLastMask = 8;
constexpr std::int32_t kOutsideView = 0;
constexpr std::int32_t kTvCockpitKind = 2;
constexpr std::int32_t kSwingmanKind = 3;
constexpr std::int32_t kExtraKind = 4;

// The onboard modes' kinds are the mode less 11.
constexpr std::int32_t KindOfMode(std::int32_t mode) { return mode - CameraModes::kNoseMode; }

bool IsSpecialMode(std::int32_t mode) { return mode >= kFirstSpecialMode && mode <= kLastMode; }

}  // namespace

// The mode reads 14 in a special view, so the view is told by the kind.
bool CameraModes::InSpecialView() const {
  // Kind -1 gives 10, below the special range of 16 to 19, so an onboard group without a camera
  // does not count.
  return groups_.OnboardActive() && IsSpecialMode(kNoseMode + groups_.OnboardKind());
}

bool CameraModes::IsMode(std::int32_t mode) {
  if (mode < kFirstMode || mode > kLastMode) return false;
  // Trackside modes are single group bits; these four numbers would combine several.
  return mode != 3 && mode != 5 && mode != 6 && mode != 7;
}

bool CameraModes::IsTracksideMode(std::int32_t mode) { return IsMode(mode) && mode <= kSeasonTracksideMode; }

std::int32_t CameraModes::ModeOfKind(std::int32_t kind) {
  return kind >= 0 && kind <= kExtraKind ? kNoseMode + kind : kSwingmanMode;
}

std::int32_t CameraModes::VehicleViewMode(std::int32_t mode, std::int32_t kind) {
  // Nose, cockpit and TV cockpit by onboard kind.
  constexpr std::int32_t kInCarViews[] = {3, 1, 2};
  // Mode 11 goes by the current kind, so kind 2 gives 2, while modes 12 and 13 give 1 and 2
  // whatever the kind is.
  if (mode == kNoseMode) return kind >= 0 && kind <= kTvCockpitKind ? kInCarViews[kind] : kOutsideView;
  if (mode == kNoseMode + 1 || mode == kTvCockpitMode) return kInCarViews[KindOfMode(mode)];
  return kOutsideView;
}

std::int32_t CameraModes::SetCameraMode(std::int32_t mode, bool cycle) {
  if (!IsMode(mode)) return 1;
  // The season's choice is resolved at once to 1 or 9, so 10 itself is never stored.
  if (mode == kSeasonTracksideMode) return ShowTracksideMode(groups_.TracksideFirst() ? 1 : kCyclingMode);
  if (IsTracksideMode(mode)) return ShowTracksideMode(mode);
  if (mode == kSwingmanMode) return ShowSwingman();
  if (mode == kExtraMode) {
    // Without extra cameras there is nothing to step through: the current
    // camera stays.
    if (groups_.ExtraCount() < 1) return 1;
    // Read before activating: a cycle request steps only if the onboard group was already showing,
    // otherwise the extra kind is selected with step 0.
    const bool wasActive = groups_.OnboardActive();
    groups_.ActivateOnboard();
    groups_.SetViewedViewMode(kOutsideView);
    groups_.SelectOnboard(kExtraKind, cycle && wasActive ? 1 : 0, false);
    mode_ = mode;
    return 0;
  }
  if (IsSpecialMode(mode)) {
    // Going from one special view to another keeps the first way back; otherwise previous_ would
    // hold a special mode or the 14 that GetCameraMode reports.
    if (!InSpecialView()) previous_ = mode_;
    groups_.ActivateOnboard();
    groups_.SetViewedViewMode(kOutsideView);
    groups_.SelectOnboard(KindOfMode(mode), 0, true);
    mode_ = mode;
    return 0;
  }
  // Nose, cockpit, TV cockpit; cycling takes the next in-car view.
  groups_.ActivateOnboard();
  // A plain request takes its kind directly, while cycling lets the group step, so the stored mode
  // may differ from the kind shown until GetCameraMode is called.
  groups_.SelectOnboard(KindOfMode(mode), 1, !cycle);
  mode_ = mode;
  return 0;
}

std::int32_t CameraModes::ShowTracksideMode(std::int32_t mode) {
  if (groups_.TracksideCount() < 1) return 1;
  const std::int32_t mask = mode == kCyclingMode ? 1 : mode;
  // The camera is already right, but the mode is still stored: going from 1 to 9 on mask 1 returns
  // 1 and yet enables lap cycling.
  if (groups_.TracksideActive() && groups_.TracksideMask() == mask) {
    mode_ = mode;
    return 1;
  }
  groups_.ShowTrackside(mask);
  mode_ = mode;
  groups_.SetViewedViewMode(kOutsideView);
  return 0;
}

std::int32_t CameraModes::ShowSwingman() {
  groups_.ActivateOnboard();
  groups_.SetViewedViewMode(kOutsideView);
  groups_.SelectOnboard(kSwingmanKind, 0, false);
  if (groups_.SwingmanBarred()) {
    // The last in-car view until the car is out of the pit lane.
    groups_.SetViewedViewMode(kOutsideView);
    groups_.SelectOnboard(kTvCockpitKind, 0, false);
    pending_ = kSwingmanMode;
    mode_ = kTvCockpitMode;
    return 0;
  }
  mode_ = kSwingmanMode;
  return 0;
}

std::int32_t CameraModes::GetCameraMode() {
  if (!groups_.HasGroups()) {
    mode_ = kSwingmanMode;
  } else if (groups_.OnboardActive()) {
    mode_ = ModeOfKind(groups_.OnboardKind());
  }
  return mode_;
}

// From mask 2 with cameras only on bits 1 and 8, the loop skips 4 and stops at 8; the next call
// reaches 16 and wraps to 1. Bit 1 ends the search without being tested, so the loop always
// finishes.
void CameraModes::CycleTracksideGroup() {
  if (mode_ != kCyclingMode) return;
  std::int32_t mask = groups_.TracksideMask();
  do {
    mask *= 2;
    if (mask > kLastMask || mask < 1) mask = 1;
  } while (mask != 1 && !groups_.TracksideHasGroupBit(mask));
  if (mask != groups_.TracksideMask()) groups_.ShowTrackside(mask);
}

void CameraModes::RestorePendingSwingman() {
  if (pending_ != kSwingmanMode) return;
  // Cleared before the request, because a car still barred makes ShowSwingman set it again.
  pending_ = kNoMode;
  SetCameraMode(kSwingmanMode, false);
}

void CameraModes::LeaveSpecialView() {
  if (InSpecialView()) SetCameraMode(previous_, false);
}

// The player's car gets the waiting mode back. For another car the request survives only while an
// in-car mode, 11 to 13, is stored.
void CameraModes::AfterViewChange(bool player) {
  if (player) {
    const std::int32_t pending = pending_;
    pending_ = kNoMode;
    if (pending != kNoMode) SetCameraMode(pending, false);
  } else if (mode_ < kNoseMode || mode_ > kTvCockpitMode) {
    pending_ = kNoMode;
  }
  if (mode_ == kSwingmanMode && groups_.SwingmanBarred()) {
    SetCameraMode(player ? kTvCockpitMode : kSeasonTracksideMode, false);
    // Set after the switch, so the swingman comes back once RestorePendingSwingman is called.
    pending_ = kSwingmanMode;
  }
}
