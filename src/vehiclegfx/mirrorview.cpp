// The rear-view mirror: the plane that reflects the driver's eye onto the
// mirror, the reach of its picture, and the mirror camera that follows the
// driver's head.
#include <algorithm>
#include <cmath>

#include "app/services/input.h"
#include "foundation/base/link.h"
#include "profile/playerfile/controllerfile.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/playerfile/playerinputlinks.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

// Degrees to radians as the mirror's view angles take them.
constexpr float kMirrorDegrees = 0.01745433f;
// The searches step by this share of eye distance times view angle.
constexpr float kSearchStepShare = 0.03183099f;
// A search that never reaches its angle stops after this many steps.
constexpr int kMaxSearchSteps = 10000;
constexpr int kMoveWithHead = 1;
constexpr int kTurnWithHead = 2;
constexpr int kIgnoreControls = 4;
// The camera-move controls.
constexpr std::int32_t kCamMoveForward = 106;
constexpr std::int32_t kCamMoveBackward = 107;
constexpr std::int32_t kCamMoveLeft = 108;
constexpr std::int32_t kCamMoveRight = 109;
constexpr std::int32_t kCamMoveUp = 110;
constexpr std::int32_t kCamMoveDown = 111;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vector3 Normalised(Vector3 v) {
  v.NormaliseSafe();
  return v;
}

float AngleBetween(const Vector3& eye, const Vector3& first, const Vector3& second) {
  return std::acos(std::clamp(Normalised(first - eye).Dot(Normalised(second - eye)), -1.0f, 1.0f));
}

// How far along the axis either side of the plane point the mirror reaches
// to show the view angle from the eye; the fallback half-width when the
// angle stops growing (or never gets there).
void FindEdges(const Vector3& eye, const Vector3& point, const Vector3& axis, float viewAngle, float step,
               const Vector3& fallback, Vector3& first, Vector3& second) {
  float t = 0.0f, previousT = 0.0f, previousAngle = 0.0f;
  for (int n = 0; n < kMaxSearchSteps; ++n) {
    t += step;
    const float angle = AngleBetween(eye, point + axis * t, point - axis * t);
    if (!(angle > previousAngle)) break;
    if (angle >= viewAngle) {
      const float reach = previousT + (viewAngle - previousAngle) / (angle - previousAngle) * (t - previousT);
      first = point + axis * reach;
      second = point - axis * reach;
      return;
    }
    previousT = t;
    previousAngle = angle;
  }
  first = point + fallback;
  second = point - fallback;
}

// How far the camera-move controls move the driver's head (car frame), each
// pair across the controller file's head-movement range.
Vector3 ControlledHeadMove(int moving) {
  if ((moving & kIgnoreControls) != 0) return {};
  HWInputService& input = Linked<HWInputService>();
  const Vector3 move{input.ControlValue(kCamMoveRight) - input.ControlValue(kCamMoveLeft),
                     input.ControlValue(kCamMoveDown) - input.ControlValue(kCamMoveUp),
                     input.ControlValue(kCamMoveForward) - input.ControlValue(kCamMoveBackward)};
  if (move.IsZero()) return {};
  const ControllerFile& controller = Linked<PlayerInputLinks>().Controller();
  return {move.x * controller.hmdLeftRightRange.value, move.y * controller.hmdUpDownRange.value,
          move.z * controller.hmdForeAftRange.value};
}

}  // namespace

void VehicleGraphics::ComputeMirrorPlane(const Vector3& eyeOffset) {
  const Vector3 e = eyePoint + eyeOffset;
  const Vector3& m = mirrorPosition;
  const Vector3 d = e - m;
  const float f = d.Length();
  if (!Finite(e) || !Finite(m) || !(f > 0.0f) || !std::isfinite(f) || d.z == 0.0f) return;
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  const float width = settings.rearviewWidth.value * kMirrorDegrees;
  const float height = settings.rearviewHeight.value * kMirrorDegrees;
  const float step = f * std::min(width, height) * kSearchStepShare;
  if (!(step > 0.0f) || !std::isfinite(step)) return;
  const Vector3 n = d * (1.0f / f);
  MirrorPlane plane;
  plane.normal = n;
  plane.point = {m.x, m.y, (n.Dot(e + m) * 0.5f - n.x * m.x - n.y * m.y) / n.z};
  const Vector3 side = Normalised({n.z, 0.0f, -n.x});
  Vector3 up;
  up.Cross(n, side);
  FindEdges(e, plane.point, side, width, step, {0.1f, 0.0f, 0.0f}, plane.edges[0], plane.edges[1]);
  FindEdges(e, plane.point, up, height, step, {0.0f, 0.1f, 0.0f}, plane.edges[2], plane.edges[3]);
  mirror = plane;
}

void VehicleGraphics::GetMirrorView(Vector3& position, Vector3& angles, float& horizontal, float& vertical) const {
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  root.orientation.TransformPoint(root.position, mirrorPosition, position);
  angles = root.angles;
  horizontal = settings.rearviewWidth.value * kMirrorDegrees;
  vertical = settings.rearviewHeight.value * kMirrorDegrees;
  const int moving = settings.movingRearview.value;
  if (viewMode != 1 || mirror.normal.IsZero() || moving == 0) return;
  Vector3 eye = eyePoint + headOffset +
                Vector3{settings.mirrorAdjustmentHorizontal.value,
                        settings.mirrorAdjustmentVertical.value + settings.seatAdjustmentUp.value,
                        settings.seatAdjustmentAft.value};
  Vector3 unused;
  AddCockpitVibration(eye, nullptr, unused);
  eye -= ControlledHeadMove(moving);
  const Vector3 d = mirror.point - eye;
  const Vector3 r = d - mirror.normal * (2.0f * d.Dot(mirror.normal));
  const Vector3 reflected = mirror.point - r;
  if ((moving & kMoveWithHead) != 0) root.orientation.TransformPoint(root.position, reflected, position);
  if ((moving & kTurnWithHead) == 0) return;
  const float length = r.Length();
  if (!(length > 0.0f)) return;
  const Vector3 forward = r * (1.0f / length);
  Vector3 side;
  side.Cross({0.0f, 1.0f, 0.0f}, forward);
  if (side.Length() == 0.0f) return;
  side.NormaliseSafe();
  Vector3 up;
  up.Cross(forward, side);
  const Matrix3 local{{{side.x, up.x, forward.x}, {side.y, up.y, forward.y}, {side.z, up.z, forward.z}}};
  Matrix3 turned;
  turned.Multiply(root.orientation, local);
  turned.ToEuler(angles);
  horizontal = AngleBetween(reflected, mirror.edges[0], mirror.edges[1]);
  vertical = AngleBetween(reflected, mirror.edges[2], mirror.edges[3]);
}
