#pragma once
// Which trackside camera watches the viewed car this frame: the nearest one
// by its activation areas, or, while a spectator steps through the cameras,
// the next tracking camera in file order.
#include <cstdint>

#include "foundation/math/vector3.h"

class TracksideCameraGroup;

// The spectator's cycling: on or off, a press waiting to be served, and the
// presses made since cycling began.
struct SpectatorCycling {
  bool on = false;
  bool pressWaiting = false;
  std::int32_t presses = 0;
};

// Picks the group's current camera for a car at `vehiclePosition` (world):
// the nearest camera of the shown groups, except that from the second
// spectator press on each press steps to the next tracking camera, and that
// with cycling on and no press waiting the camera stays (as it does when no
// camera qualifies). A waiting press is served (cleared). True when the
// current camera changed (the new one is activated, its zoom reset).
bool ChooseTracksideCamera(TracksideCameraGroup& group, const Vector3& vehiclePosition, SpectatorCycling& spectator);
