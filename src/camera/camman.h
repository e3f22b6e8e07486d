#pragma once
// CamMan: the camera manager. It keeps the camera mode (the one number
// through which the rest of the program asks for a view) and the viewed
// car, and every frame places and activates the track scene's MAINVIEW for
// it: from the trackside cameras of the track's camera file (or, for a
// track without one, the scene's TVCAM spots, all of group bit 1, aimed at
// the car with a lens that narrows with distance), from
// the car's driving seat for the onboard modes, or as the presentation's
// scripted camera says while that one is shown. The front-end script's
// "mainview" line keeps the view where it put it. It is also the camera that
// the effects and the collision objects ask about.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/services/camera.h"
#include "camera/cameramodes.h"
#include "camera/groups/tracksidegroup.h"
#include "camera/scriptedcameras.h"
#include "camera/tracksidechoice.h"
#include "camera/tvshot.h"
#include "camera/viewpoints.h"
#include "foundation/math/vector3.h"
#include "world/objects/objectsraceview.h"
#include "world/terrain/effectscamera.h"

class Slot;
struct Scene;
struct View;

class CamMan final : public CamManService,
                     public EffectsCamera,
                     public ObjectsRaceView,
                     private CameraGroupControl {
 public:
  // The cameras that are not scripted.
  static constexpr std::int32_t kTvCamera = 1;
  static constexpr std::int32_t kCockpitCamera = 2;
  // The controls that switch between them.
  static constexpr std::int32_t kDrivingCamerasControl = 93;
  static constexpr std::int32_t kTrackingCamerasControl = 97;

  void Init() override;
  void Restart() override;
  void Post() override;
  void Update() override;

  std::int32_t SetCameraMode(std::int32_t mode, bool cycle = false) override { return modes_.SetCameraMode(mode, cycle); }
  std::int32_t GetCameraMode() override { return modes_.GetCameraMode(); }
  void ReenterMode14() override { modes_.RestorePendingSwingman(); }
  void StepCameraChoice() override { modes_.CycleTracksideGroup(); }
  bool CurrentCameraPosition(float (&position)[3]) const override;
  bool SkipsFarCars() const override { return placed_; }
  std::int32_t ActiveCamera() const override;
  std::int32_t FindCamera(const char* name) const override { return scripted_.Find(name); }
  std::int32_t PlayerCamera() const override;
  void SelectCamera(std::int32_t camera) override;
  void SetCinematicControl(bool on) override { cinematic_ = on; }
  std::int32_t CreateScriptedCamera(const char* name) override;
  void SetCameraView(std::int32_t camera, const CameraView& view) override { scripted_.SetView(camera, view); }
  void SetViewOverride(std::int32_t camera) override { override_ = camera; }
  void DestroyCamera(std::int32_t camera) override;
  bool ActiveViewPose(float (&position)[3], float (&orientation)[3]) const override;
  std::int32_t ViewedSlotId() const override;
  bool ActiveViewAngles(Vector3& angles) const override;
  void HoldMainView() override { held_ = true; }

  // The view points a host sent: true, with the slot and its points, when
  // the record names a vehicle slot (at most 103) in use; false for the
  // host's "none", a short record or any other slot.
  bool ReceiveVehicleViewPoints(const VehicleMessage& record, std::int32_t& slot, VehicleViewPoints& points) const;

  // EffectsCamera: the eye's motion over the last frame (zero across a cut).
  bool ActiveVelocity(Vector3& velocity) override;

 private:
  // The two groups as the mode machine sees them. Until the camera files
  // are read, the trackside group is the TVCAM spots and every onboard kind
  // looks from the driver's eye.
  bool HasGroups() const override { return groups_; }
  bool OnboardActive() const override { return groups_ && !tracksideActive_; }
  void ActivateOnboard() override;
  std::int32_t OnboardKind() const override { return onboardKind_; }
  std::int32_t ExtraCount() const override { return 0; }
  void SelectOnboard(std::int32_t kind, std::int32_t step, bool direct) override;
  std::int32_t TracksideCount() const override;
  bool TracksideActive() const override { return groups_ && tracksideActive_; }
  std::int32_t TracksideMask() const override { return groupMask_; }
  bool TracksideHasGroupBit(std::int32_t mask) const override;
  void ShowTrackside(std::int32_t mask) override;
  void SetViewedViewMode(std::int32_t viewMode) override;
  bool SwingmanBarred() const override;
  bool TracksideFirst() const override;

  void FindScene();
  void LoadTrackCameras();
  // The track's camera file gave trackside cameras.
  bool HasFileCameras() const;
  void PlaceTrackside(View& view, const Slot& viewed);
  Slot* ChooseViewedCar();
  void ApplyViewModes(Slot* viewed);
  void Place(View& view, Slot* viewed);
  void PlaceCockpit(View& view, const Slot& viewed);
  void PlaceTv(View& view, const Slot* viewed);
  void TraceShot(const Slot* viewed) const;
  void Aim(View& view, const Vector3& eye, const Vector3& target, float fovY);

  Scene* scene_ = nullptr;
  View* mainView_ = nullptr;
  // MAINVIEW as the scene file made it.
  Vector3 ownEye_;
  Vector3 ownAngles_;
  float ownFovY_ = 0.0f;
  float ownNear_ = 0.0f;
  float ownFar_ = 0.0f;
  std::vector<Vector3> spots_;
  TvSpotChoice choice_;
  std::unique_ptr<TracksideCameraGroup> trackside_;
  SpectatorCycling spectator_;

  CameraModes modes_{*this};
  bool groups_ = false;
  bool tracksideActive_ = false;
  std::int32_t groupMask_ = 1;
  std::int32_t onboardKind_ = -1;
  // The in-car view used last: 0 nose, 1 cockpit, 2 TV cockpit.
  std::int32_t inCarIndex_ = 2;

  ScriptedCameras scripted_;
  // A scripted camera made current; 0 while the groups show.
  std::int32_t selected_ = 0;
  std::int32_t override_ = 0;
  bool cinematic_ = false;
  bool held_ = false;
  // The car whose view mode was last given out, and that mode.
  Slot* modesFor_ = nullptr;
  std::int32_t givenViewMode_ = 0;

  bool placed_ = false;
  // A cut (another spot, camera or car) has no motion to show.
  bool cut_ = true;
  Vector3 eye_;
  Vector3 lastEye_;
  Vector3 velocity_;
  // The camera's own angles: pitch up, heading, roll (see ActiveViewAngles).
  Vector3 angles_;
};
