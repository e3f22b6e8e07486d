// The driver's head and the exhaust's backfire as the car shows them.
#include <algorithm>
#include <cmath>

#include "engine/instances/instancepose.h"
#include "engine/materials/textureanimation.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

// Frames of the backfire's animation.
constexpr float kBackfireFrames = 32.0f;

}  // namespace

void VehicleGraphics::SetHeadAngles(const Vector3& angles) {
  headAngles = angles;
  Instance* helmet = named[kHelmet];
  if (helmet == nullptr) return;
  // Rolling the head moves it sideways, pitching it fore and aft.
  const Vector3 at{helmetRest.x + headLimits[0].x * angles.z, helmetRest.y, helmetRest.z + headLimits[0].z * angles.x};
  SetInstancePose(*helmet, at.x, at.y, at.z, angles.x, angles.y, angles.z);
}

void VehicleGraphics::UpdateBackfire(double time) {
  Instance* backfire = named[kBackfire];
  if (backfire == nullptr) return;
  const float speed = Linked<PlayerFileItems>().backfireAnimSpeed.value;
  const double t = time - owner_.vehicle.backfireTime;
  const double duration = kBackfireFrames / std::max(speed, 1.0f);
  const std::int32_t frame = t > 0.0 && t < duration ? static_cast<std::int32_t>(std::lround(t * speed + 0.5)) : 0;
  if (frame == backfireFrame) return;
  backfireFrame = frame;
  SetTextureAnimFrame(*backfire, 0, nullptr, 0);
  SetTextureAnimFrame(*backfire, frame, nullptr, 0);
}
