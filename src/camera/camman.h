#pragma once
// CamMan: the camera manager in its first form. Every frame it picks the
// viewed car (the local player's, else the race leader), and places and
// activates the track scene's MAINVIEW for it: from the nearest trackside
// TVCAM spot aimed at the car with a lens that narrows with distance, from
// the car's driving seat after the driving-cameras control, or as the
// presentation's scripted camera says while that one is shown. The front-end
// script's "mainview" line keeps the view where it put it. It is also the
// camera that the effects and the collision objects ask about.
#include <cstdint>
#include <vector>

#include "app/services/camera.h"
#include "camera/scriptedcameras.h"
#include "camera/tvshot.h"
#include "foundation/math/vector3.h"
#include "world/objects/objectsraceview.h"
#include "world/terrain/effectscamera.h"

class Slot;
struct Scene;
struct View;

class CamMan final : public CamManService, public EffectsCamera, public ObjectsRaceView {
 public:
  // The cameras that are not scripted.
  static constexpr std::int32_t kTvCamera = 1;
  static constexpr std::int32_t kCockpitCamera = 2;
  // The controls that switch between them.
  static constexpr std::int32_t kDrivingCamerasControl = 93;
  static constexpr std::int32_t kTrackingCamerasControl = 97;

  void Restart() override;
  void Post() override;
  void Update() override;

  void SetCameraMode(std::int32_t mode) override;
  bool CurrentCameraPosition(float (&position)[3]) const override;
  bool SkipsFarCars() const override { return placed_; }
  std::int32_t ActiveCamera() const override { return override_ != 0 ? override_ : selected_; }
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

  // EffectsCamera: the eye's motion over the last frame (zero across a cut).
  bool ActiveVelocity(Vector3& velocity) override;

 private:
  void FindScene();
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

  ScriptedCameras scripted_;
  std::int32_t selected_ = kTvCamera;
  std::int32_t override_ = 0;
  bool cinematic_ = false;
  bool held_ = false;
  // The car and camera whose view modes were last given out.
  Slot* modesFor_ = nullptr;
  std::int32_t modesCamera_ = 0;

  bool placed_ = false;
  // A cut (another spot, camera or car) has no motion to show.
  bool cut_ = true;
  Vector3 eye_;
  Vector3 lastEye_;
  Vector3 velocity_;
  // The camera's own angles: pitch up, heading, roll (see ActiveViewAngles).
  Vector3 angles_;
};
