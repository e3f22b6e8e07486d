/*
 * Tells how near a world point lies to a trackside camera's activation areas and where its
 * listener is, and copies these settings from one camera to another.
 */
#include "camera/definitions/tracksidecam.h"

#include <algorithm>

Vector3 TracksideCam::GetListenerPosition() const { return HasListenerPosition() ? listenerPosition : position; }

// Locations are negated like positions, so their sum with a world position
// is the difference of the two places.
float TracksideCam::ActivationDistance(const Vector3& worldPosition) const {
  float best = kNoArea;
  for (const ActivationArea& area : activationAreas) {
    // Negative inside an area: 6 m from the centre of one with a 10 m radius gives 36 - 100 = -64.
    best = std::min(best, (worldPosition + area.location).LengthSquared() - area.radiusSquared);
  }
  return best;
}

void TracksideCam::AddActivationArea(float radius) {
  lastActivationRadius = radius;
  activationAreas.push_back({lastActivationLocation, radius, radius * radius});
}

void TracksideCam::CopyTracksideFrom(const TracksideCam& other) {
  activationAreas = other.activationAreas;
  lastActivationLocation = other.lastActivationLocation;
  lastActivationRadius = other.lastActivationRadius;
  baseOrientation = other.baseOrientation;
  // A camera copied in mid-shake starts from the steady aim.
  orientation = other.baseOrientation;
  listenerPosition = other.listenerPosition;
  groups = other.groups;
}
