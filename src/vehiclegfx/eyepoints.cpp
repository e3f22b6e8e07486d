// The points the cameras look at a car and out of it from, carried from the
// car's frame into the world by its last pose.
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/cockpitvibration.h"
#include "vehiclegfx/lookatfilter.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/terrain/trackeffects.h"

void VehicleGraphics::GetEyePointWorld(Vector3& position, Vector3& angles) const {
  root.orientation.TransformPoint(root.position, cameraTarget, position);
  angles = root.angles;
}

// The returned pointer is to the caller's own angles and lives only as long as they do.
const Vector3* VehicleGraphics::GetTVPointWorld(Vector3& position, Vector3& angles) const {
  root.orientation.TransformPoint(root.position, tvPoint, position);
  angles = root.angles;
  return &angles;
}

void VehicleGraphics::GetCockpitEye(Vector3& position, Vector3& angles) const {
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  // The head offset and the seat adjustment are in the car's frame, so they are added before the
  // transform; the seat settings leave x alone.
  const Vector3 eye =
      eyePoint + headOffset + Vector3{0.0f, settings.seatAdjustmentUp.value, settings.seatAdjustmentAft.value};
  root.orientation.TransformPoint(root.position, eye, position);
  Matrix3 head;
  head.Multiply(root.orientation, Matrix3::FromRotationVector(headRotation));
  head.ToEuler(angles);
  // Comes last because the shake is added to the finished world position and head matrix; the
  // angles are then taken again from the shaken matrix.
  AddCockpitVibration(position, &head, angles);
}

void VehicleGraphics::AddCockpitVibration(Vector3& position, Matrix3* matrix, Vector3& angles) const {
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  const CockpitShakeSettings shakeSettings{vibration, settings.cockpitVibrationMult1.value,
                                           settings.cockpitVibrationMult2.value};
  const CockpitShake shake =
      ComputeCockpitShake(owner_.vehicle.worldVelocity, shakeSettings, Linked<SpecialFX>().vibrationPhases);
  position += shake.offset;
  // Without a matrix only the position shakes and the angles stay as given.
  if (matrix == nullptr) return;
  matrix->Multiply(*matrix, Matrix3::FromRotationVector(shake.rotation));
  matrix->ToEuler(angles);
}

// Only the point goes through the filter; the angles are the car's own from its last pose. The
// camera offset arrives negated and is turned back here.
void VehicleGraphics::SmoothLookAt(LookAtFilter& filter, float dt, Vector3& point, Vector3& angles,
                                   const Vector3& negatedCamera) const {
  angles = root.angles;
  point = filter.Step(owner_.Id(), dt, bodyPosition, owner_.vehicle.worldVelocity, root.orientation, -negatedCamera);
}
