#include "camera/camman.h"

#include <cmath>
#include <numbers>

#include "app/services/camera.h"
#include "app/services/input.h"
#include "app/services/racecontrol.h"
#include "app/services/scene.h"
#include "app/osman.h"
#include "camera/tvspots.h"
#include "engine/scenes/sceneload.h"
#include "engine/views/viewops.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "vehicle/dynamics/dynman.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/links/garagesessionlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kScreenshotControl = 71;
constexpr std::int32_t kCockpitMode = 12;
constexpr std::int32_t kOutsideView = 0;
constexpr std::int32_t kLastInCarKind = 2;
constexpr std::int32_t kSwingmanKind = 3;
constexpr std::int32_t kExtraKind = 4;
constexpr std::int32_t kLastKind = 8;
// A car without graphics has its driving seat this far above its reference
// point, looking along the car.
constexpr float kSeatHeight = 1.0f;
constexpr float kLookAhead = 10.0f;
// The TV camera aims this far above the car's reference point.
constexpr float kAimHeight = 0.5f;
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
// Camera fields of view are handed to views in degrees times this.
constexpr float kCameraFovToRadians = 0.01745433f;

View* FindMainView(Scene*& owner) {
  for (Scene* scene : SceneList()) {
    if (View* view = FindView(scene, "MAINVIEW", nullptr)) {
      owner = scene;
      return view;
    }
  }
  owner = nullptr;
  return nullptr;
}

Vector3 CarForward(const Slot& slot) {
  const Matrix3& m = slot.vehicle.drawn.orientation;
  return {-m.m[0][2], -m.m[1][2], -m.m[2][2]};
}

}  // namespace

// A session's cameras: the scene's trackside spots make the trackside
// group. The starting view is the trackside one until the driving views
// choose it.
void CamMan::Init() {
  TRACE(2, "Entered CamMan::Init()");
  FindScene();
  LoadTrackCameras();
  groups_ = true;
  tracksideActive_ = false;
  modes_.SetCameraMode(CameraModes::kSeasonTracksideMode, false);
}

void CamMan::Restart() {
  TRACE(2, "Entered CamMan::Restart()");
  choice_.Reset();
  modesFor_ = nullptr;
  cut_ = true;
}

// The scene goes with the session; the next one is looked for afresh.
void CamMan::Post() {
  TRACE(2, "Entered CamMan::Post()");
  groups_ = false;
  trackside_.reset();
  spectator_ = {};
  tracksideActive_ = false;
  scene_ = nullptr;
  mainView_ = nullptr;
  spots_.clear();
  scripted_.Clear();
  override_ = 0;
  selected_ = 0;
  cinematic_ = false;
  held_ = false;
  placed_ = false;
  choice_.Reset();
  modesFor_ = nullptr;
}

// The track's camera file sits beside its scene file, named like it with
// ".CAM"; without one (or without cameras in it) the trackside group is the
// scene's TVCAM spots.
void CamMan::LoadTrackCameras() {
  trackside_ = std::make_unique<TracksideCameraGroup>();
  std::string stem = Linked<PlayerFileItems>().sceneFile.value.Text();
  const std::size_t dot = stem.rfind('.');
  const std::size_t slash = stem.find_last_of("\\/");
  if (stem.empty() || dot == std::string::npos || (slash != std::string::npos && dot < slash)) return;
  stem.resize(dot);
  for (const char* extension : {".CAM", ".cam"}) {
    const std::string path = stem + extension;
    if (trackside_->Load(path.c_str()) != 0) continue;
    TRACE(2, "Camera: %zu tracking and %zu static cameras from %s", trackside_->tracking.size(),
          trackside_->statics.size(), path.c_str());
    return;
  }
}

bool CamMan::HasFileCameras() const {
  return trackside_ != nullptr && (!trackside_->tracking.empty() || !trackside_->statics.empty());
}

void CamMan::FindScene() {
  Scene* scene = nullptr;
  View* view = FindMainView(scene);
  if (view == mainView_ && scene == scene_) return;
  scene_ = scene;
  mainView_ = view;
  spots_.clear();
  choice_.Reset();
  if (view == nullptr) return;
  ownEye_ = view->eye;
  GetViewPose(*view, nullptr, nullptr, nullptr, &ownAngles_.x, &ownAngles_.y, &ownAngles_.z);
  GetViewFOV(*view, nullptr, &ownFovY_);
  GetViewClip(*view, &ownNear_, &ownFar_);
  spots_ = FindTvSpots(*scene);
  TRACE(2, "Camera: %zu trackside spots", spots_.size());
}

void CamMan::Update() {
  FindScene();
  if (mainView_ == nullptr) {
    placed_ = false;
    return;
  }
  const HWInputService& input = Linked<HWInputService>();
  if (!cinematic_ && input.IsControlPressed(kDrivingCamerasControl)) SelectCamera(kCockpitCamera);
  if (!cinematic_ && input.IsControlPressed(kTrackingCamerasControl)) {
    selected_ = 0;
    modes_.SetCameraMode(CameraModes::kSeasonTracksideMode, true);
  }
  Slot* viewed = ChooseViewedCar();
  ApplyViewModes(viewed);
  lastEye_ = eye_;
  if (held_) {
    eye_ = mainView_->eye;
  } else {
    Place(*mainView_, viewed);
    SetViewFlag(*mainView_, View::kActive, 1);
  }
  if (!placed_) cut_ = true;
  placed_ = true;
  const double frameTime = Linked<VidManService>().FrameTime();
  velocity_ = cut_ || !(frameTime > 0.0) ? Vector3{} : (eye_ - lastEye_) * static_cast<float>(1.0 / frameTime);
  cut_ = false;
  if (input.IsControlPressed(kScreenshotControl)) TraceShot(viewed);
}

// What a saved picture was seen from, for whoever checks it.
void CamMan::TraceShot(const Slot* viewed) const {
  float a = 0.0f, b = 0.0f, c = 0.0f, fovY = 0.0f;
  GetViewPose(*mainView_, nullptr, nullptr, nullptr, &a, &b, &c);
  GetViewFOV(*mainView_, nullptr, &fovY);
  const Vector3 car = viewed != nullptr ? viewed->vehicle.drawn.position : Vector3{};
  TRACE(2, "Camera shot: eye %.3f %.3f %.3f angles %.5f %.5f %.5f fov %.5f car %d at %.3f %.3f %.3f", eye_.x, eye_.y,
        eye_.z, a, b, c, fovY, viewed != nullptr ? viewed->Id() : -1, car.x, car.y, car.z);
}

// The local player's car, else the leader; a presentation that drives the
// cameras chooses its own.
Slot* CamMan::ChooseViewedCar() {
  DynMan& dynMan = Linked<DynMan>();
  Slot* viewed = dynMan.ViewedSlot();
  if (cinematic_ || override_ != 0) return viewed;
  Slot* wanted = dynMan.PlayerSlot();
  if (wanted == nullptr || wanted->ControlKind() != 0) {
    const std::int32_t leader = Linked<StewardService>().GetVehicleAtPlace(0);
    wanted = leader >= 0 ? dynMan.GetSlot(leader) : nullptr;
  }
  if (wanted != nullptr && wanted != viewed && wanted->ControlKind() != -1) {
    dynMan.SetViewedVehicle(wanted->Id());
    viewed = wanted;
    modes_.AfterViewChange(wanted == dynMan.PlayerSlot());
  }
  return viewed;
}

// The watched car is drawn as the onboard mode says (from inside, or as the
// nose camera sees it) and whole otherwise; a car no longer watched is
// drawn whole.
void CamMan::ApplyViewModes(Slot* viewed) {
  const std::int32_t viewMode = ActiveCamera() == kCockpitCamera
                                    ? CameraModes::VehicleViewMode(modes_.StoredMode(), onboardKind_)
                                    : kOutsideView;
  if (viewed == modesFor_ && viewMode == givenViewMode_) return;
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  if (modesFor_ != nullptr && modesFor_ != viewed) presentation.SetViewMode(*modesFor_, kOutsideView);
  if (viewed != nullptr) presentation.SetViewMode(*viewed, viewMode);
  modesFor_ = viewed;
  givenViewMode_ = viewMode;
  cut_ = true;
}

void CamMan::SetViewedViewMode(std::int32_t viewMode) {
  Slot* viewed = Linked<DynMan>().ViewedSlot();
  if (viewed == nullptr) return;
  Linked<VehiclePresentation>().SetViewMode(*viewed, viewMode);
  if (modesFor_ != nullptr && modesFor_ != viewed) Linked<VehiclePresentation>().SetViewMode(*modesFor_, kOutsideView);
  modesFor_ = viewed;
  givenViewMode_ = viewMode;
}

void CamMan::ActivateOnboard() {
  if (tracksideActive_) cut_ = true;
  tracksideActive_ = false;
}

// The onboard kinds by the group's rules: the in-car views step among
// themselves, the swingman waits outside the pit lane, and the extra
// cameras are taken only when there are any.
void CamMan::SelectOnboard(std::int32_t kind, std::int32_t step, bool direct) {
  if (kind == kSwingmanKind && SwingmanBarred()) {
    kind = kLastInCarKind;
    step = 0;
  }
  if (kind >= 0 && kind <= kLastInCarKind) {
    if (direct) {
      inCarIndex_ = kind;
    } else if (onboardKind_ >= 0 && onboardKind_ <= kLastInCarKind) {
      const std::int32_t d = (step > 0) - (step < 0);
      inCarIndex_ = (inCarIndex_ + d + kLastInCarKind + 1) % (kLastInCarKind + 1);
    }
    kind = inCarIndex_;
  } else if (kind == kExtraKind && ExtraCount() < 1) {
    return;
  } else if (kind < 0 || kind > kLastKind) {
    return;
  }
  if (kind != onboardKind_) cut_ = true;
  onboardKind_ = kind;
}

std::int32_t CamMan::TracksideCount() const {
  if (HasFileCameras()) return static_cast<std::int32_t>(trackside_->tracking.size() + trackside_->statics.size());
  return static_cast<std::int32_t>(spots_.size());
}

bool CamMan::TracksideHasGroupBit(std::int32_t mask) const {
  if (HasFileCameras()) return trackside_->HasGroupBit(mask);
  return (mask & 1) != 0 && !spots_.empty();
}

void CamMan::ShowTrackside(std::int32_t mask) {
  tracksideActive_ = true;
  groupMask_ = mask;
  choice_.Reset();
  cut_ = true;
  if (HasFileCameras()) {
    trackside_->groupMask = mask;
    trackside_->ActivateCurrent();
  }
}

bool CamMan::SwingmanBarred() const {
  const Slot* viewed = Linked<DynMan>().ViewedSlot();
  if (viewed == nullptr || !viewed->pit.inPitLane) return false;
  if (Linked<PlayerFileItems>().allowSwingmanInPitlane.value) return false;
  return Linked<ReplayService>().GetState() != ReplayService::kPlaying;
}

// The season's "Trackside1First" scoring setting, read as an integer.
bool CamMan::TracksideFirst() const {
  std::int32_t value = 0;
  return Linked<GarageSession>().ScoringSetting("Trackside1First", value) && value != 0;
}

void CamMan::Place(View& view, Slot* viewed) {
  const std::int32_t camera = ActiveCamera();
  if (const CameraView* shot = scripted_.View(camera)) {
    if (shot->nearClip > 0.0f && shot->farClip > shot->nearClip) SetViewClip(view, shot->nearClip, shot->farClip, 0);
    const float fovY = shot->secondFieldOfView > 0.0f ? shot->secondFieldOfView : shot->fieldOfView;
    Aim(view, shot->position, shot->target, fovY > 0.0f ? fovY : ownFovY_);
    return;
  }
  SetViewClip(view, ownNear_, ownFar_, 0);
  if (camera == kCockpitCamera && viewed != nullptr) {
    PlaceCockpit(view, *viewed);
    return;
  }
  if (HasFileCameras() && viewed != nullptr) {
    PlaceTrackside(view, *viewed);
    return;
  }
  PlaceTv(view, viewed);
}

// From the driver's eye along the way the head looks; a car without
// graphics has its seat above its reference point.
void CamMan::PlaceCockpit(View& view, const Slot& viewed) {
  Vector3 eye;
  Vector3 angles;
  Vector3 forward = CarForward(viewed);
  if (Linked<VehiclePresentation>().CockpitEye(viewed, eye, angles)) {
    Matrix3 head;
    Matrix3::FromAngles(angles, head);
    forward = {-head.m[0][2], -head.m[1][2], -head.m[2][2]};
  } else {
    eye = viewed.vehicle.drawn.position + Vector3{0.0f, kSeatHeight, 0.0f};
  }
  Aim(view, eye, eye + forward * kLookAhead, ownFovY_);
}

void CamMan::PlaceTv(View& view, const Slot* viewed) {
  if (viewed == nullptr) {
    SetViewPose(view, -ownEye_.x, -ownEye_.y, -ownEye_.z, ownAngles_.x, ownAngles_.y, ownAngles_.z);
    eye_ = ownEye_;
    angles_ = CameraAngles(ownAngles_);
    return;
  }
  const Vector3 car = viewed->vehicle.drawn.position + Vector3{0.0f, kAimHeight, 0.0f};
  const int before = choice_.Current();
  // Every spot is of group bit 1; under another mask the spot stays.
  const int spot =
      (groupMask_ & 1) != 0 ? choice_.Update(spots_, car, Linked<VidManService>().SessionClock()) : before;
  if (spot != before) {
    cut_ = true;
    TRACE(2, "Camera: trackside camera %d watches car %d", spot, viewed->Id());
  }
  const Vector3 eye = spot >= 0 ? spots_[static_cast<std::size_t>(spot)] : ownEye_;
  Aim(view, eye, car, TvFieldOfViewDegrees((car - eye).Length()) * kDegreesToRadians);
}

// The trackside camera nearest to the car (or the spectator's) moves and
// aims itself; its pose and optics go on the view.
void CamMan::PlaceTrackside(View& view, const Slot& viewed) {
  trackside_->mainView = &view;
  const Vector3 car = viewed.vehicle.drawn.position;
  if (ChooseTracksideCamera(*trackside_, car, spectator_)) {
    cut_ = true;
    TRACE(2, "Camera: trackside camera %s watches car %d", trackside_->current->name.c_str(), viewed.Id());
  }
  const float frameTime = static_cast<float>(Linked<VidManService>().FrameTime());
  CameraFrame frame;
  frame.realDt = frameTime;
  frame.scaledDt = frameTime;
  frame.hasVehicle = true;
  frame.vehiclePosition = car;
  frame.vehicleVelocity = viewed.vehicle.worldVelocity;
  frame.trackingTarget = car + Vector3{0.0f, kAimHeight, 0.0f};
  ViewPlacement placement;
  if (!trackside_->Update(frame, placement)) return;
  const Vector3& p = placement.position;
  const Vector3& a = placement.orientation;
  SetViewPose(view, p.x, p.y, p.z, a.x, a.y, a.z);
  SetViewFOV(view, placement.fovDegrees[0] * kCameraFovToRadians, placement.fovDegrees[1] * kCameraFovToRadians,
             kViewFovForce);
  if (placement.nearClip > 0.0f && placement.farClip > placement.nearClip)
    SetViewClip(view, placement.nearClip, placement.farClip, 0);
  eye_ = p * -1.0f;
  angles_ = CameraAngles(a);
}

void CamMan::Aim(View& view, const Vector3& eye, const Vector3& target, float fovY) {
  const Vector3 a = AimAngles(eye, target);
  SetViewPose(view, -eye.x, -eye.y, -eye.z, a.x, a.y, a.z);
  const float aspect = view.height > 0 ? static_cast<float>(view.width) / static_cast<float>(view.height) : 1.0f;
  const float fovX = 2.0f * std::atan(std::tan(0.5f * fovY) * aspect);
  SetViewFOV(view, fovX, fovY, kViewFovForce);
  eye_ = eye;
  angles_ = CameraAngles(a);
}

bool CamMan::CurrentCameraPosition(float (&position)[3]) const {
  if (!placed_) return false;
  position[0] = eye_.x;
  position[1] = eye_.y;
  position[2] = eye_.z;
  return true;
}

std::int32_t CamMan::PlayerCamera() const {
  const Slot* player = Linked<DynMan>().PlayerSlot();
  return player != nullptr && player->ControlKind() == 0 ? kCockpitCamera : 0;
}

std::int32_t CamMan::ActiveCamera() const {
  if (override_ != 0) return override_;
  if (selected_ != 0) return selected_;
  return OnboardActive() ? kCockpitCamera : kTvCamera;
}

// The two cameras of the groups are taken through their modes.
void CamMan::SelectCamera(std::int32_t camera) {
  if (scripted_.Has(camera)) {
    selected_ = camera;
    return;
  }
  if (camera != kTvCamera && camera != kCockpitCamera) return;
  selected_ = 0;
  modes_.SetCameraMode(camera == kCockpitCamera ? kCockpitMode : CameraModes::kSeasonTracksideMode, false);
}

std::int32_t CamMan::CreateScriptedCamera(const char* name) {
  // A run that shows no picture has nobody to present to: no camera is made,
  // and a presentation that needs one ends at once.
  if (osMan.Windows().IsHeadless()) return 0;
  return scripted_.Create(name);
}

void CamMan::DestroyCamera(std::int32_t camera) {
  scripted_.Destroy(camera);
  if (override_ == camera) override_ = 0;
  if (selected_ == camera) selected_ = 0;
}

bool CamMan::ActiveViewPose(float (&position)[3], float (&orientation)[3]) const {
  if (!CurrentCameraPosition(position)) return false;
  orientation[0] = angles_.x;
  orientation[1] = angles_.y;
  orientation[2] = angles_.z;
  return true;
}

std::int32_t CamMan::ViewedSlotId() const {
  const Slot* viewed = Linked<DynMan>().ViewedSlot();
  return viewed != nullptr ? viewed->Id() : -1;
}

bool CamMan::ActiveViewAngles(Vector3& angles) const {
  if (!placed_) return false;
  angles = angles_;
  return true;
}

bool CamMan::ReceiveVehicleViewPoints(const VehicleMessage& record, std::int32_t& slot,
                                      VehicleViewPoints& points) const {
  constexpr std::int32_t kUnused = -1;
  return ReadVehicleViewPoints(record, slot, points) && Linked<DynMan>().ControlKind(slot) != kUnused;
}

bool CamMan::ActiveVelocity(Vector3& velocity) {
  if (!placed_) return false;
  velocity = velocity_;
  return true;
}
