/*
 * Advances the loop time of pit items near the camera and poses their targets to match.
 */
#include "vehicle/triggers/pitanimlist.h"

#include "app/services/camera.h"
#include "engine/instances/instancepose.h"
#include "foundation/base/link.h"
#include "foundation/math/vector3.h"

void PitAnimList::Update(float dt) {
  float eye[3] = {};
  // Without a camera position, distances are measured from the world origin.
  if (!Linked<CamManService>().CurrentCameraPosition(eye)) eye[0] = eye[1] = eye[2] = 0.0f;
  const Vector3 camera{eye[0], eye[1], eye[2]};
  for (PitAnimItem& item : items) {
    if (item.animation.instance == nullptr) continue;
    Vector3 at;
    GetInstancePosition(*item.animation.instance, &at.x, &at.y, &at.z);
    if (!((at - camera).LengthSquared() < kNearSquared)) continue;
    item.time += dt;
    // With period 10, time 9.9 plus a 0.2 step wraps to 0.1.
    if (item.time > item.period) item.time -= item.period;
    item.animation.SetTime(item.time);
  }
}
