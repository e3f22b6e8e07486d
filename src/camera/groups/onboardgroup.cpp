/*
 * Keeps the cameras that ride with the viewed car, remembers which one is current, and turns it
 * into a view placement each frame. The cameras come from built-in defaults, a camera file (Load)
 * or the car's own records (ApplyVehicleCameras), and each of these replaces camera objects, so a
 * raw pointer taken earlier must not be used afterwards. Select and SelectCamera change
 * currentKind, extraIndex and inCarIndex, which the other methods read to find the camera. Update
 * first runs UpdateLook, then moves the current camera with its anchor, and last turns the head
 * look and the manager's look into the result.
 */
#include "camera/groups/onboardgroup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "camera/camfile/camerafile.h"
#include "camera/camfile/camerafilereader.h"
#include "camera/camfile/camerafilewriter.h"
#include "camera/definitions/angles.h"
#include "engine/views/viewops.h"
#include "foundation/math/matrix3.h"
#include "foundation/text/textutil.h"
#include "profile/content/vehicleentry.h"

namespace {

constexpr const char* kNoseName = "NOSECAM";
constexpr const char* kCockpitName = "COCKPIT";
constexpr const char* kTvCockpitName = "TVCOCKPIT";
constexpr const char* kSwingmanName = "SWINGMAN";

// A new onboard camera with the defaults. A named view keeps its name, so
// that once written it reads back into its own place (an unnamed block
// would come back as one more extra camera on every save).
std::unique_ptr<LocalCam> Fresh(const char* name) {
  auto camera = std::make_unique<LocalCam>();
  camera->name = name;
  return camera;
}

// A copy of a camera read, or a new one.
std::unique_ptr<LocalCam> CopyOrFresh(const LocalCam* source, const char* name) {
  auto camera = Fresh(name);
  if (source != nullptr) camera->CopyFrom(*source);
  return camera;
}

// A car's camera record as a camera; a record never read gives the defaults.
std::unique_ptr<LocalCam> FromBlock(const LocalCamBlock& block, const char* name) {
  auto camera = Fresh(name);
  if (block.name.empty()) return camera;
  // The settings are joined into text and closed with a brace, so that the camera's own Read can
  // parse the record like a block in a camera file.
  std::string text;
  for (const std::string& setting : block.settings) text += setting + "\n";
  text += "}\n";
  CameraFileReader reader(std::move(text));
  camera->Read(reader, block.name.c_str());
  return camera;
}

// One row of the table below. radiusMax becomes the upper radius limit, while the lower one keeps
// its default of 0.
struct SpecialView {
  const char* name;
  float nearClip;
  Vector3 positionOffset;
  Vector3 orientationOffset;
  Vector3 rate;
  float radiusMax;
  float radius;
};

// SetSpecialViewDefaults picks these rows by index, so their order must not change. The first two
// sit at the anchor with radius 0; the pit views orbit it at 5 within a limit of 10.
constexpr SpecialView kSpecialViews[] = {
    {"2SEATER", 0.25f, {-0.000011f, 0.081772f, 0.394869f}, {-0.2f, 0.0f, 0.000073f}, {360, 360, 360}, 0.0f, 0.0f},
    {"3SEATER", 0.2f, {-0.264906f, -0.003081f, 0.422003f}, {-0.082472f, -0.056764f, 0.000072f}, {360, 360, 360},
     0.0f, 0.0f},
    {"LEFT_OF_PITS", 0.2f, {}, {-0.542549f, 0.558251f, 0.009575f}, {2.0f, 0.4f, 2.0f}, 10.0f, 5.0f},
    {"RIGHT_OF_PITS", 0.2f, {}, {-0.578722f, -0.569233f, -0.007931f}, {2.0f, 0.4f, 2.0f}, 10.0f, 5.0f},
};

std::unique_ptr<LocalCam> MakeSpecialView(const SpecialView& view) {
  auto camera = std::make_unique<LocalCam>();
  camera->name = view.name;
  camera->clear = 1;
  camera->clipPlanes[0] = view.nearClip;
  // Holds until Load replaces it with the far clip distance of the main view.
  camera->clipPlanes[1] = 500.0f;
  camera->positionOffset = view.positionOffset;
  camera->orientationOffset = view.orientationOffset;
  camera->orientationRate = view.rate;
  camera->radiusLimits[1] = view.radiusMax;
  camera->radius = view.radius;
  return camera;
}

// Moves toward the target by at most `most`, never past it.
float Approach(float value, float target, float most) {
  if (value < target) return std::min(value + most, target);
  return std::max(value - most, target);
}

constexpr std::int32_t kViewOutside = 0;
// Indexed by the camera kind, so the in-car kinds must keep the values 0 to 2 in this order.
constexpr std::int32_t kInCarViewModes[] = {3, 1, 2};  // nose, cockpit, TV cockpit

}  // namespace

OnboardCameraGroup::OnboardCameraGroup() {
  EnsureDefaults();
  SetSpecialViewDefaults();
}

// Fills just the empty places, so cameras already present are kept. The extras get one unnamed
// camera when there are none.
void OnboardCameraGroup::EnsureDefaults() {
  if (nose == nullptr) nose = Fresh(kNoseName);
  if (cockpit == nullptr) cockpit = Fresh(kCockpitName);
  if (tvCockpit == nullptr) tvCockpit = Fresh(kTvCockpitName);
  if (swingman == nullptr) swingman = Fresh(kSwingmanName);
  if (extras.empty()) {
    extras.push_back(std::make_unique<LocalCam>());
    extras.back()->Activate();
  }
}

void OnboardCameraGroup::SetSpecialViewDefaults() {
  twoSeater = MakeSpecialView(kSpecialViews[0]);
  threeSeater = MakeSpecialView(kSpecialViews[1]);
  leftOfPits = MakeSpecialView(kSpecialViews[2]);
  rightOfPits = MakeSpecialView(kSpecialViews[3]);
}

int OnboardCameraGroup::Load(const char* path) {
  // Both failure exits come before the first assignment, which is what leaves the group untouched
  // when the file can't be read.
  if (mainView == nullptr || path == nullptr) return 1;
  std::optional<CameraFileContents> read = ReadCameraFile(path);
  if (!read) return 1;
  nose = CopyOrFresh(read->nose.get(), kNoseName);
  cockpit = CopyOrFresh(read->cockpit.get(), kCockpitName);
  tvCockpit = CopyOrFresh(read->tvCockpit.get(), kTvCockpitName);
  swingman = CopyOrFresh(read->swingman.get(), kSwingmanName);
  extras = std::move(read->extras);
  // The new list may be shorter than the old one, so an index kept from before could point past
  // its end.
  extraIndex = 0;
  SetSpecialViewDefaults();
  float farClip = 0.0f;
  GetViewClip(*mainView, nullptr, &farClip);
  // Every camera draws as far as the main view does at this moment, whatever far clip the file or
  // the special view table gave it.
  auto takeFar = [farClip](LocalCam& camera) { camera.clipPlanes[1] = farClip; };
  for (LocalCam* camera : {nose.get(), cockpit.get(), tvCockpit.get(), swingman.get(), twoSeater.get(),
                           threeSeater.get(), leftOfPits.get(), rightOfPits.get()}) {
    takeFar(*camera);
  }
  for (const std::unique_ptr<LocalCam>& extra : extras) takeFar(*extra);
  return 0;
}

// The special views are not written, since they are rebuilt from the table and not read from a
// file.
int OnboardCameraGroup::Write(const char* path, bool overwrite) const {
  if (path == nullptr) return 1;
  CameraFileWriter writer;
  for (const LocalCam* camera : {nose.get(), cockpit.get(), tvCockpit.get(), swingman.get()}) {
    if (camera != nullptr) camera->Write(writer, 0);
  }
  for (const std::unique_ptr<LocalCam>& extra : extras) extra->Write(writer, 0);
  return SaveCameraText(path, writer.text, overwrite) ? 0 : 1;
}

void OnboardCameraGroup::ApplyVehicleCameras(const VehicleEntry& entry) {
  // The swingman's angle and distance are the player's own setting and carry over to the next car.
  // They must be read here, before the camera that holds them is replaced.
  const Vector3 keptOffset = swingman != nullptr ? swingman->orientationOffset : Vector3{};
  const float keptRadius = swingman != nullptr ? swingman->radius : 0.0f;
  nose = FromBlock(entry.noseCamera, kNoseName);
  cockpit = FromBlock(entry.cockpitCamera, kCockpitName);
  tvCockpit = FromBlock(entry.tvCockpitCamera, kTvCockpitName);
  swingman = FromBlock(entry.swingmanCamera, kSwingmanName);
  extras.clear();
  for (const LocalCamBlock& block : entry.otherCameras) {
    if (extras.size() >= kMaxExtras) break;
    extras.push_back(FromBlock(block, ""));
  }
  const auto count = static_cast<std::int32_t>(extras.size());
  // With no extras the upper bound would be -1, below the lower one, which std::clamp does not
  // allow; hence the separate case for 0.
  extraIndex = count == 0 ? 0 : std::clamp(extraIndex, 0, count - 1);
  swingman->SetRadius(keptRadius);
  swingman->orientationOffset = keptOffset;
}

LocalCam* OnboardCameraGroup::GetCameraByKind(std::int32_t kind) const {
  switch (kind) {
    case kNose: return nose.get();
    case kCockpit: return cockpit.get();
    case kTvCockpit: return tvCockpit.get();
    case kSwingman: return swingman.get();
    case kExtra:
      // The result is null when the list is empty or the index is out of range, so callers have to
      // check it.
      return extraIndex >= 0 && static_cast<std::size_t>(extraIndex) < extras.size()
                 ? extras[static_cast<std::size_t>(extraIndex)].get()
                 : nullptr;
    case kTwoSeater: return twoSeater.get();
    case kThreeSeater: return threeSeater.get();
    case kLeftOfPits: return leftOfPits.get();
    case kRightOfPits: return rightOfPits.get();
    default: return nullptr;
  }
}

CameraDef* OnboardCameraGroup::FindCamera(const char* name) const {
  if (name == nullptr) return nullptr;
  // The fixed cameras are searched first, so one of them wins over an extra camera of the same
  // name.
  for (LocalCam* camera : {nose.get(), cockpit.get(), tvCockpit.get(), swingman.get(), twoSeater.get(),
                           threeSeater.get(), leftOfPits.get(), rightOfPits.get()}) {
    if (camera != nullptr && StrIEqual(camera->name.c_str(), name)) return camera;
  }
  for (const std::unique_ptr<LocalCam>& extra : extras) {
    if (StrIEqual(extra->name.c_str(), name)) return extra.get();
  }
  return nullptr;
}

bool OnboardCameraGroup::Contains(const CameraDef* camera) const {
  if (camera == nullptr) return false;
  for (std::int32_t kind = kNose; kind <= kRightOfPits; ++kind) {
    // GetCameraByKind returns just the current extra camera, so that kind is skipped here and the
    // whole list is searched below.
    if (kind != kExtra && GetCameraByKind(kind) == camera) return true;
  }
  return std::any_of(extras.begin(), extras.end(),
                     [camera](const std::unique_ptr<LocalCam>& extra) { return extra.get() == camera; });
}

void OnboardCameraGroup::ActivateCurrent() {
  if (CameraDef* camera = GetCurrentCamera()) camera->Activate();
}

OnboardSelection OnboardCameraGroup::Select(std::int32_t kind, std::int32_t step, bool direct, bool swingmanBarred) {
  OnboardSelection selection;
  // With `direct` this gives the TV cockpit. Without it, the step of 0 leads to the in-car view
  // last used, because inCarIndex then stays as it is.
  if (swingmanBarred && kind == kSwingman) {
    kind = kTvCockpit;
    step = 0;
  }
  // An unknown kind changes nothing and returns a selection with its default values.
  if (kind < kNose || kind > kRightOfPits) return selection;
  if (kind <= kTvCockpit) {
    if (direct) {
      currentKind = inCarIndex = kind;
    } else {
      const std::int32_t d = (step > 0) - (step < 0);
      // Coming from an outside view, the first request returns to the remembered in-car view
      // without stepping. Within the in-car views it moves one place and wraps, so a step of 1
      // from the TV cockpit leads to the nose.
      if (currentKind >= kNose && currentKind <= kTvCockpit) {
        inCarIndex += d;
        if (inCarIndex > kTvCockpit) inCarIndex = kNose;
        if (inCarIndex < kNose) inCarIndex = kTvCockpit;
      }
      currentKind = inCarIndex;
    }
    selection.viewMode = kInCarViewModes[currentKind];
    selection.mirror = OnboardSelection::kMirrorAsRearview;
    return selection;
  }
  if (kind == kSwingman) {
    currentKind = kSwingman;
    selection.viewMode = kViewOutside;
    selection.mirror = OnboardSelection::kMirrorAsSwingman;
    return selection;
  }
  selection.mirror = OnboardSelection::kMirrorOff;
  if (kind == kExtra) {
    const auto count = static_cast<std::int32_t>(extras.size());
    // Stepping needs an extra camera to be current already; otherwise the request just switches to
    // the remembered one. A step of exactly 1 goes forward and any other goes back: with three
    // cameras, -1 from index 0 gives (0 + 3 - 1) % 3 = 2.
    if (currentKind == kExtra && step != 0) {
      // Without extra cameras there is nothing to step to: the view stays.
      if (count > 0) extraIndex = step == 1 ? (extraIndex + 1) % count : (extraIndex + count - 1) % count;
    } else if (count > 0) {
      currentKind = kExtra;
      extraIndex = std::clamp(extraIndex, 0, count - 1);
      selection.viewMode = kViewOutside;
    }
    return selection;
  }
  currentKind = kind;
  if (kind == kLeftOfPits || kind == kRightOfPits) {
    if (LocalCam* camera = GetCameraByKind(kind)) {
      // Starts the pit view's entry again: Update counts pitViewStage up from 0 over its next two
      // calls.
      camera->SetSmoothedAngles(0.0f, 0.0f, 0.0f);
      pitViewStage = 0;
      camera->Activate();
    }
  }
  selection.viewMode = kViewOutside;
  return selection;
}

bool OnboardCameraGroup::SelectCamera(CameraDef* camera, bool activate, bool swingmanBarred,
                                      OnboardSelection* selection) {
  if (camera == nullptr) return false;
  std::int32_t kind = -1;
  for (std::int32_t k = kNose; k <= kRightOfPits && kind < 0; ++k) {
    if (k != kExtra && GetCameraByKind(k) == camera) kind = k;
  }
  std::int32_t position = -1;
  for (std::size_t i = 0; i < extras.size() && kind < 0; ++i) {
    if (extras[i].get() == camera) {
      kind = kExtra;
      position = static_cast<std::int32_t>(i);
    }
  }
  if (kind < 0) return false;
  // Set before the call so that Select has a valid index to work with, and again after it: if an
  // extra camera was already current, the step of 1 moves on, for example from 1 to 2, and the
  // second assignment puts it back to 1.
  if (kind == kExtra) extraIndex = position;
  const OnboardSelection made = Select(kind, 1, true, swingmanBarred);
  if (kind == kExtra) extraIndex = position;
  if (selection != nullptr) *selection = made;
  // This activates what Select made current, which is the TV cockpit when the swingman was asked
  // for but barred.
  if (activate) ActivateCurrent();
  return true;
}

bool OnboardCameraGroup::UpdateLook(const CameraFrame& frame) {
  const LookControls& in = frame.look;
  bool changed = false;
  const bool behind = in.rearLook && currentKind != kTwoSeater && currentKind != kThreeSeater;
  // Runs just when the state flips. Activating the camera makes it jump to the opposite view
  // instead of swinging through half a turn.
  if ((behind ? 1 : 0) != lookingBehind) {
    lookingBehind = behind ? 1 : 0;
    ActivateCurrent();
    changed = true;
  }
  const float p = in.lookUp - in.lookDown;
  const float y = in.lookRight - in.lookLeft;
  const float r = in.rollRight - in.rollLeft;
  if (std::fabs(p) > 0.01f || std::fabs(y) > 0.01f || std::fabs(r) > 0.01f) changed = true;

  // Stays zero for kinds without head look, so a look left over from an in-car view eases back to
  // the centre.
  Vector3 target;
  if ((currentKind >= kNose && currentKind <= kTvCockpit) || in.lookInEveryKind) {
    float exaggerated = 0.0f;
    if (in.exaggerateYaw != 0.0f) {
      float a = std::atan2(in.localVelocity.x, -in.localVelocity.z);
      // Beyond 0.175 radians the slip angle is folded back: the factor is about 0.175 / (pi -
      // 0.175), so the value is continuous at the limit and shrinks to 0 when the car moves
      // straight backwards.
      if (a > 0.175f) a = (kCameraPi - a) * 0.058990233f;
      if (a < -0.175f) a = (-kCameraPi - a) * 0.058990233f;
      const float speed = in.localVelocity.Length();
      // Near standstill the direction of travel says little, so the effect fades in with speed: at
      // 5 it has half its strength.
      if (speed < 10.0f) a *= speed * 0.1f;
      exaggerated = a * in.exaggerateYaw;
    }
    target = {in.lookUpDownAngle * p, in.lookaheadAngle * in.steering + in.glanceAngle * y + exaggerated,
              in.lookRollAngle * r + in.leanaheadAngle * in.steering};
  }
  // Uses the real frame time, so the head also turns while the game is paused.
  const float most = in.glanceRate * frame.realDt;
  look = {Approach(look.x, target.x, most), Approach(look.y, target.y, most), Approach(look.z, target.z, most)};

  // Held swingman controls alone do not make the result true; the reset does.
  if (currentKind == kSwingman && swingman != nullptr) {
    const float dt = frame.realDt;
    if (in.swingPitchUp) swingman->AdjustPitch(false, false, dt);
    if (in.swingPitchDown) swingman->AdjustPitch(true, false, dt);
    if (in.swingYawLeft) swingman->AdjustYaw(true, true, dt);
    if (in.swingYawRight) swingman->AdjustYaw(false, true, dt);
    if (in.swingDecRadius) swingman->AdjustRadius(false, true, dt);
    if (in.swingIncRadius) swingman->AdjustRadius(true, true, dt);
    if (in.swingReset) {
      swingman->SetOrientationOffset(-0.2f, 0.0f, 0.0f);
      return true;
    }
  }
  return changed;
}

bool OnboardCameraGroup::Update(const CameraFrame& frame, ViewPlacement& placement) {
  if (mainView == nullptr) return false;
  // Must come first, because the look angles and lookingBehind it sets are used further down for
  // this same frame.
  UpdateLook(frame);
  const CameraAnchor* anchor = nullptr;
  switch (currentKind) {
    case kCockpit:
      anchor = &frame.cockpitEye;
      placement.hud = frame.hudInCockpit;
      break;
    case kTvCockpit:
      anchor = &frame.tvCockpitPoint;
      placement.hud = true;
      break;
    case kNose:
    case kSwingman:
      anchor = &frame.eyePoint;
      placement.hud = true;
      break;
    case kExtra:
    case kTwoSeater:
    case kThreeSeater:
    case kLeftOfPits:
    case kRightOfPits:
      anchor = &frame.eyePoint;
      placement.hud = frame.anyCameraHud;
      break;
    default: return false;
  }
  LocalCam* camera = GetCameraByKind(currentKind);
  if (camera == nullptr) return false;
  // The first update after selection lets the camera jump to its target. The second pushes the
  // reached yaw 2 away, to opposite sides for the two views, so that the smoothing then swings the
  // camera in. Later updates leave it alone.
  if (currentKind == kLeftOfPits || currentKind == kRightOfPits) {
    if (pitViewStage == 0) {
      pitViewStage = 1;
    } else if (pitViewStage == 1) {
      const Vector3 s = camera->smoothedAngles;
      camera->SetSmoothedAngles(s.x, s.y + (currentKind == kLeftOfPits ? 2.0f : -2.0f), s.z);
      pitViewStage = 2;
    }
  }

  Vector3 angles = anchor->angles;
  // Facing backwards, the car's pitch and roll appear with the opposite sign: with the nose raised
  // by 0.1, the rear view points down by 0.1.
  if (lookingBehind != 0) angles = {-angles.x, angles.y + kCameraPi, -angles.z};
  camera->Update(anchor->position, angles, frame.vehicleVelocity, frame.realDt, frame.scaledDt);

  // The driver's look, then the manager's, each turned about the view's own axes.
  const Vector3& o = camera->orientation;
  // The matrix takes yaw as pi minus the camera's yaw. The same subtraction on the way out undoes
  // it, so without any look the orientation comes back unchanged.
  Vector3 turned{o.x, kCameraPi - o.y, o.z};
  Matrix3 m;
  Matrix3::FromAngles(turned, m);
  for (const Vector3& extra : {look, frame.managerLook}) {
    if (extra.y != 0.0f) m.RotateLocalY(extra.y, turned);
    if (extra.x != 0.0f) m.RotateLocalX(extra.x, turned);
    if (extra.z != 0.0f) m.RotateLocalZ(extra.z, turned);
  }
  placement.position = camera->position;
  placement.orientation = {turned.x, kCameraPi - turned.y, turned.z};
  camera->ViewFov(&placement.fovDegrees[0], &placement.fovDegrees[1]);
  // Replaces just the vertical angle; the horizontal one stays as the camera gave it.
  if (frame.verticalFovOverride > 0.0f) placement.fovDegrees[1] = frame.verticalFovOverride;
  placement.nearClip = camera->clipPlanes[0];
  placement.farClip = camera->clipPlanes[1];
  placement.lodMultiplier = camera->lodMultiplier;
  return true;
}
