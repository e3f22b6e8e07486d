/*
 * Runs the walk as a sequence of states and moves a scripted camera along a path built from the AI
 * database. The first Update starts the walk; Advance then sets the state, the car and the control
 * point, MoveCamera works out position and look-at point from them, and ShowView hands the result
 * to the camera manager. Reset must come between two walks, because End sets ended and later
 * Updates then report a finished walk at once.
 */
#include "racecontrol/cinematics/gridwalk.h"

#include <algorithm>

#include "app/services/ai.h"
#include "app/services/camera.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "racecontrol/cinematics/placedcar.h"
#include "vehicle/slots/slot.h"

namespace {

enum WalkState : std::int32_t { kShowGrid = 0, kOverview = 1, kSetOff = 2, kPresenting = 4, kLastLook = 5 };
constexpr std::int32_t kTracksideMode = 10;
constexpr std::int32_t kNoPanel = -1;
constexpr std::int32_t kCarPanel = 0;
constexpr std::int32_t kRacePanel = 1;
constexpr std::int32_t kGridPanel = 2;
// With no car to look at the camera looks down the grid at this point.
constexpr std::int32_t kLookPoint = 4;
constexpr float kFieldOfViewGrowth = 20.0f;  // degrees a second
constexpr float kSlowDown = 1.5f;
constexpr float kNearClip = 0.1f;
constexpr float kFarClip = 2000.0f;
constexpr float kLensSetting = 1.25f;

}  // namespace

void GridWalk::Reset() {
  started = false;
  state = kShowGrid;
  fieldOfViewLimit = kFieldOfView;
  secondFieldOfView = 75.0f;
  placeIndex = -1;
  activeVehicle = -1;
  timer = 2.0f;
  elapsed = 0.0f;
  controlPoint = 0;
  maxSpeed = kMaxSpeed;
  firstFrame = true;
  ended = false;
  pathParameter = 0.0f;
  speed = 0.0f;
  fieldOfView = kFieldOfView;
}

bool GridWalk::Start() {
  Reset();
  CamManService& cameras = Linked<CamManService>();
  startingCamera = cameras.ActiveCamera();
  // Failure leaves started false, so Update reports the walk finished and Running stays false.
  if (!CreateCamera()) return false;
  cameras.SetCameraMode(kTracksideMode);
  started = true;
  return true;
}

bool GridWalk::CreateCamera() {
  path.Build(Linked<AIDatabaseService>());
  if (path.Empty()) return false;
  if (camera == 0) camera = Linked<CamManService>().CreateScriptedCamera(kCameraName);
  if (camera == 0) return false;
  fieldOfView = kFieldOfView;
  secondFieldOfView = kSecondFieldOfView;
  pathParameter = 0.0f;
  speed = kMaxSpeed;
  // This call uses up firstFrame: it places the camera at the start of the path without moving it
  // along.
  MoveCamera(false, 0.0f);
  return true;
}

bool GridWalk::Update(float frameTime) {
  if (ended) return true;
  if (!started && !Start()) return true;
  const bool finished = Advance(frameTime);
  // The camera moves only while its control point lies ahead of it. The state tested is the one
  // Advance has just left.
  if (path.Parameter(controlPoint) > pathParameter) MoveCamera(state != kShowGrid && state != kOverview, frameTime);
  ShowView();
  return finished;
}

bool GridWalk::Advance(float frameTime) {
  if (state != kShowGrid) elapsed += frameTime;
  OnScreenService& hud = Linked<OnScreenService>();
  switch (state) {
    case kShowGrid:
      hud.ShowPanel(kGridPanel);
      elapsed = 0.0f;
      timer = 3.0f;
      state = kOverview;
      break;
    case kOverview:
      timer -= frameTime;
      if (timer <= 0.0f) {
        state = kSetOff;
        timer = 2.0f;
      }
      break;
    case kSetOff:
      controlPoint = 1;
      state = kPresenting;
      hud.ShowPanel(kCarPanel);
      break;
    case kPresenting:
      ++placeIndex;
      controlPoint = placeIndex + 2;
      if (placeIndex < ActiveCarCount()) {
        // Places count from 1, placeIndex from 0.
        activeVehicle = ActiveIndexInPlace(placeIndex + 1);
        hud.RefreshPanel(activeVehicle);
      } else {
        timer = 3.0f;
        state = kLastLook;
        --placeIndex;
      }
      break;
    case kLastLook:
      timer -= frameTime;
      return timer <= 0.0f;
    default:
      break;
  }
  return false;
}

bool GridWalk::PresentsCar() const {
  // The null test covers an index with no active car, since MoveCamera dereferences the result.
  return placeIndex >= 0 && state != kLastLook && ActiveCar(activeVehicle) != nullptr;
}

void GridWalk::MoveCamera(bool fast, float frameTime) {
  const float here = path.Parameter(controlPoint);
  const float span = here - path.Parameter(controlPoint - 1);
  // The wanted speed falls with the share of the stretch still ahead: halfway between two control
  // points it is 1.625. Points at the same parameter give 0 instead of a division by zero.
  const float targetSpeed = span > 0.0f ? (here - pathParameter) / span * kMaxSpeed : 0.0f;

  // This needs a path with at least one point, which CreateCamera has checked; with 3 points the
  // index is 2, not 4.
  target = PresentsCar() ? ActiveCar(activeVehicle)->vehicle.position : path.points[static_cast<std::size_t>(
                                                                           std::min(kLookPoint, path.Count() - 1))];
  if (fieldOfView < kFieldOfView) fieldOfView = std::min(kFieldOfView, fieldOfView + kFieldOfViewGrowth * frameTime);

  if (firstFrame) {
    firstFrame = false;
  } else if (fast) {
    // Speed gains at most 1 unit a second but loses up to 1.5: in a 0.1 s frame, +0.1 or -0.15.
    // frameTime must not be negative, or the clamp's bounds would be reversed.
    const float change = std::clamp(targetSpeed - speed, -kSlowDown * frameTime, frameTime);
    speed = std::clamp(speed + change, 0.0f, kMaxSpeed);
    pathParameter = std::min(path.Length(), pathParameter + speed * frameTime);
  }
  position = path.PointAt(pathParameter);
}

void GridWalk::ShowView() const {
  if (camera == 0) return;
  CameraView view;
  view.position = position;
  view.target = target;
  view.fieldOfView = fieldOfView * kDegreesToRadians;
  view.secondFieldOfView = secondFieldOfView * kDegreesToRadians;
  view.nearClip = kNearClip;
  view.farClip = kFarClip;
  view.setting = kLensSetting;
  CamManService& cameras = Linked<CamManService>();
  cameras.SetCameraView(camera, view);
  cameras.SetViewOverride(camera);
}

void GridWalk::End() {
  if (ended) return;
  ended = true;
  OnScreenService& hud = Linked<OnScreenService>();
  hud.ShowPanel(kNoPanel);
  hud.ShowPanel(kRacePanel);
  CamManService& cameras = Linked<CamManService>();
  if (camera != 0) {
    // The override is dropped before its camera is destroyed, so the view never rests on a camera
    // that is gone. Clearing the id makes the next walk create a new one.
    cameras.SetViewOverride(0);
    cameras.DestroyCamera(camera);
    camera = 0;
  }
  if (startingCamera != 0) cameras.SelectCamera(startingCamera);
}
