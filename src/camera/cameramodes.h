#pragma once
// The camera mode: the one number (1 to 19) through which the rest of the
// program asks for a view. Modes 1, 2, 4 and 8 show the trackside cameras
// of that group bit, 9 steps through those bits lap by lap, 10 is the
// season's choice between the two; 11 to 19 are the onboard camera kinds 0
// to 8 (nose, cockpit, TV cockpit, swingman, extra cameras, four special
// views). CameraModes keeps the mode and the swingman request that waits
// for the viewed car to leave the pit lane, and turns a requested mode into
// calls on the two camera groups.
#include <cstdint>

// What the mode machine asks of the groups, the viewed car and the settings.
class CameraGroupControl {
 public:
  virtual ~CameraGroupControl() = default;
  // Neither group exists (between sessions).
  virtual bool HasGroups() const = 0;
  virtual bool OnboardActive() const = 0;
  virtual void ActivateOnboard() = 0;
  // The onboard group's current kind (0 to 8), -1 before the first one.
  virtual std::int32_t OnboardKind() const = 0;
  virtual std::int32_t ExtraCount() const = 0;
  // Selects an onboard kind; step +1/-1 moves among the in-car views or the
  // extra cameras, direct takes the kind as asked.
  virtual void SelectOnboard(std::int32_t kind, std::int32_t step, bool direct) = 0;

  virtual std::int32_t TracksideCount() const = 0;
  virtual bool TracksideActive() const = 0;
  virtual std::int32_t TracksideMask() const = 0;
  virtual bool TracksideHasGroupBit(std::int32_t mask) const = 0;
  // Makes the trackside group active with that mask and activates its camera.
  virtual void ShowTrackside(std::int32_t mask) = 0;

  // How the viewed car is drawn (0 outside, 1 cockpit, 2 TV cockpit, 3 nose).
  virtual void SetViewedViewMode(std::int32_t viewMode) = 0;
  // The viewed car is in the pit lane where the swingman is not allowed.
  virtual bool SwingmanBarred() const = 0;
  // The season's "Trackside1First" scoring setting reads non-zero.
  virtual bool TracksideFirst() const = 0;
};

class CameraModes {
 public:
  static constexpr std::int32_t kNoMode = -1;
  static constexpr std::int32_t kCyclingMode = 9;
  static constexpr std::int32_t kSeasonTracksideMode = 10;
  static constexpr std::int32_t kNoseMode = 11;
  static constexpr std::int32_t kTvCockpitMode = 13;
  static constexpr std::int32_t kSwingmanMode = 14;
  static constexpr std::int32_t kExtraMode = 15;

  static bool IsMode(std::int32_t mode);
  static bool IsTracksideMode(std::int32_t mode);
  // The mode an onboard kind stands for; the special views count as the
  // swingman's.
  static std::int32_t ModeOfKind(std::int32_t kind);
  // How the viewed car is drawn in `mode` while the onboard kind is `kind`.
  static std::int32_t VehicleViewMode(std::int32_t mode, std::int32_t kind);

  explicit CameraModes(CameraGroupControl& groups) : groups_(groups) {}

  // Returns 0 on a switch, 1 when the request was turned down or left all as it was.
  std::int32_t SetCameraMode(std::int32_t mode, bool cycle);
  // The stored mode, first derived from the onboard kind while that group
  // is active (14 when no group exists).
  std::int32_t GetCameraMode();
  std::int32_t StoredMode() const { return mode_; }
  std::int32_t PendingMode() const { return pending_; }
  // In mode 9: the next group bit that has cameras, 1 after 8.
  void CycleTracksideGroup();
  // The swingman asked for in the pit lane comes back.
  void RestorePendingSwingman();
  // A special view ends: back to the mode it was entered from (a special
  // view remembers it; the mode reads 14 while one is shown).
  void LeaveSpecialView();
  // After another car became the viewed one (`player`: the player's own).
  void AfterViewChange(bool player);

 private:
  std::int32_t ShowTracksideMode(std::int32_t mode);
  std::int32_t ShowSwingman();
  bool InSpecialView() const;

  CameraGroupControl& groups_;
  std::int32_t mode_ = kTvCockpitMode;
  std::int32_t previous_ = kTvCockpitMode;
  std::int32_t pending_ = kNoMode;
};
