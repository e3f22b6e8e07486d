/*
 * Records where the part's instance is now, how it is turned and whether it is shown, so that the
 * part can be put back there later.
 */
#include "vehiclegfx/graphicspart.h"

#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "world/objects/instancemeshops.h"

void GraphicsPart::Capture(bool localFrame, bool recentre, std::int32_t detail) {
  local = localFrame;
  if (instance == nullptr) {
    position = {};
    angles = {};
    orientation = Matrix3::Identity();
    attached = false;
    shownAtCapture = false;
    return;
  }
  // Recentring moves the pivot, so it has to come before the pose is read.
  if (recentre) RecentreInstance(*instance, detail);
  GetInstancePose(*instance, &position.x, &position.y, &position.z, &angles.x, &angles.y, &angles.z);
  attached = true;
  std::int32_t shown = 0;
  std::int32_t rendered = 0;
  GetInstanceShown(*instance, &shown, &rendered);
  shownAtCapture = shown != 0;
  Matrix3::FromAngles(angles, orientation);
}
