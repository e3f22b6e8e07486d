#include "camera/tracksidechoice.h"

#include <limits>

float ActivationDistance(std::span<const ActivationArea> areas, const Vector3& point) {
  float best = std::numeric_limits<float>::max();
  for (const ActivationArea& area : areas) {
    const float d = (point - area.location).LengthSquared() - area.radius * area.radius;
    if (d < best) best = d;
  }
  return best;
}

TracksidePick NearestTracksideCamera(std::span<const TracksideCandidate> tracking,
                                     std::span<const TracksideCandidate> statics, std::int32_t mask,
                                     const Vector3& point, TracksidePick current) {
  TracksidePick best = current;
  bool found = false;
  float bestDistance = 0.0f;
  const auto consider = [&](std::span<const TracksideCandidate> list, TracksidePick::List which) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const TracksideCandidate& camera = list[i];
      if ((camera.groups & mask) == 0 || camera.areas.empty()) continue;
      const float d = ActivationDistance(camera.areas, point);
      if (found && !(d < bestDistance)) continue;
      found = true;
      bestDistance = d;
      best = {which, static_cast<std::int32_t>(i)};
    }
  };
  consider(tracking, TracksidePick::kTracking);
  consider(statics, TracksidePick::kStatic);
  return best;
}

TracksidePick NextSpectatorCamera(std::int32_t trackingCount, TracksidePick current) {
  if (trackingCount < 1) return current;
  const std::int32_t next = current.index + 1;
  return {TracksidePick::kTracking, next >= 0 && next < trackingCount ? next : 0};
}

TracksidePick ChooseTracksideCamera(std::span<const TracksideCandidate> tracking,
                                    std::span<const TracksideCandidate> statics, std::int32_t mask,
                                    const Vector3& point, TracksidePick current, SpectatorCycling& spectator) {
  constexpr std::int32_t kFirstSteppingPress = 2;
  if (spectator.on && !spectator.pressWaiting) return current;
  const bool step = spectator.on && spectator.presses >= kFirstSteppingPress;
  spectator.pressWaiting = false;
  if (step) return NextSpectatorCamera(static_cast<std::int32_t>(tracking.size()), current);
  return NearestTracksideCamera(tracking, statics, mask, point, current);
}
