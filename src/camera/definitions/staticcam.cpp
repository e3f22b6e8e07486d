/*
 * Jolts a fixed camera's aim by random steps and later puts it back. Shake saves the aim when no
 * shake is running and always starts from that saved aim, so jolts do not add up; StopShaking
 * restores it.
 */
#include "camera/definitions/staticcam.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/random.h"

void StaticCam::Shake(float amount, float time) {
  if (shaking == 0) {
    baseOrientation = orientation;
    shaking = 1;
  }
  const float b = std::fabs(time);
  if (!std::isfinite(b) || !std::isfinite(amount)) return;
  // Time 0.05 with amount 2 gives k = 1, l = 0.025 and r = 0.000625, so the two steps move an axis
  // by 0.00125 at most.
  const int k = static_cast<int>(std::lround(std::min(b, 1.0f) * 20.0f));
  const float l = b / static_cast<float>(k + 1);
  const float o = std::min(l * amount * 0.5f, 0.5f);
  const float r = l * std::min(o, 0.5f);
  Vector3 shaken = baseOrientation;
  for (int i = 0; i <= k; ++i) {
    // From the drawn table, so that a seed shakes the same way every time.
    const auto draw = static_cast<std::int32_t>(std::lround(randomSource.NextUnit() * 32767.0f));
    shaken.x += (draw & 1) != 0 ? r : -r;
    shaken.y += (draw & 2) != 0 ? r : -r;
    shaken.z += (draw & 4) != 0 ? r : -r;
  }
  orientation = shaken;
}

void StaticCam::StopShaking() {
  if (shaking == 0) return;
  orientation = baseOrientation;
  shaking = 0;
}

void StaticCam::CopyKindFrom(const CameraDef& other) {
  if (const auto* trackside = dynamic_cast<const TracksideCam*>(&other)) CopyTracksideFrom(*trackside);
}
