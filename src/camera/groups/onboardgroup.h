#pragma once
// OnboardCameraGroup: the views carried along by the watched car. Kinds
// 0-3 are nose, cockpit, TV cockpit and swingman; kind 4 steps through the
// car's own additional cameras one by one; 5-8 are the special views
// (two- and three-seater, left and right of the pits).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "camera/definitions/localcam.h"
#include "camera/groups/cameragroup.h"

class VehicleEntry;

// What a selection asks of the manager: the car's view mode (0 outside,
// 1 cockpit, 2 TV cockpit, 3 nose; -1 unchanged) and the rear-view mirror.
struct OnboardSelection {
  static constexpr std::int32_t kMirrorUnchanged = -1;
  static constexpr std::int32_t kMirrorOff = 0;
  static constexpr std::int32_t kMirrorAsRearview = 1;  // the "Rearview" setting
  static constexpr std::int32_t kMirrorAsSwingman = 2;  // "Allow Rearview In Swingman"

  std::int32_t viewMode = -1;
  std::int32_t mirror = kMirrorUnchanged;
};

class OnboardCameraGroup final : public CameraGroup {
 public:
  static constexpr std::int32_t kNose = 0;
  static constexpr std::int32_t kCockpit = 1;
  static constexpr std::int32_t kTvCockpit = 2;
  static constexpr std::int32_t kSwingman = 3;
  static constexpr std::int32_t kExtra = 4;
  static constexpr std::int32_t kTwoSeater = 5;
  static constexpr std::int32_t kThreeSeater = 6;
  static constexpr std::int32_t kLeftOfPits = 7;
  static constexpr std::int32_t kRightOfPits = 8;
  static constexpr std::size_t kMaxExtras = 32;

  OnboardCameraGroup();

  int Load(const char* path) override;
  int Write(const char* path, bool overwrite) const override;
  bool Update(const CameraFrame& frame, ViewPlacement& placement) override;
  void ActivateCurrent() override;
  bool UpdateLook(const CameraFrame& frame) override;
  CameraDef* GetCurrentCamera() const override { return GetCameraByKind(currentKind); }
  CameraDef* FindCamera(const char* name) const override;
  bool Contains(const CameraDef* camera) const override;

  // The camera of a kind; for kind 4 the current extra camera (null when
  // there is none).
  LocalCam* GetCameraByKind(std::int32_t kind) const;
  // Makes a kind current (step: +1 next, -1 back, 0 stay; direct: take the
  // kind as asked). swingmanBarred: the car is in the pit lane, the swingman
  // is not allowed there and no replay plays.
  OnboardSelection Select(std::int32_t kind, std::int32_t step, bool direct, bool swingmanBarred);
  // Makes one of the group's own cameras current; false when it is not one.
  bool SelectCamera(CameraDef* camera, bool activate, bool swingmanBarred, OnboardSelection* selection = nullptr);
  // Takes a car's onboard cameras (keeping the swingman's radius and aim).
  void ApplyVehicleCameras(const VehicleEntry& entry);
  // Nose, cockpit, TV cockpit and swingman with their defaults where
  // missing, and one extra camera when there is none.
  void EnsureDefaults();
  void SetSpecialViewDefaults();

  std::unique_ptr<LocalCam> nose;
  std::unique_ptr<LocalCam> cockpit;
  std::unique_ptr<LocalCam> tvCockpit;
  std::unique_ptr<LocalCam> swingman;
  std::vector<std::unique_ptr<LocalCam>> extras;
  std::unique_ptr<LocalCam> twoSeater;
  std::unique_ptr<LocalCam> threeSeater;
  std::unique_ptr<LocalCam> leftOfPits;
  std::unique_ptr<LocalCam> rightOfPits;
  // 0..8; -1 before the first selection.
  std::int32_t currentKind = -1;
  std::int32_t extraIndex = 0;
  std::int32_t lookingBehind = 0;
  // The driver's head look (pitch, yaw, roll), radians.
  Vector3 look;
  // The in-car view used last: 0 nose, 1 cockpit, 2 TV cockpit.
  std::int32_t inCarIndex = kTvCockpit;
  // Whether the last head-look pass changed the camera (for the replay
  // studio's refresh).
  bool lookChanged = false;
  // The special pit views' swing-in: 0 just selected, 1 swung out, 2 done.
  std::int32_t pitViewStage = 2;
};
