#pragma once
// Which trackside camera watches the viewed car: the nearest one by its
// activation areas, or, while a spectator steps through the cameras, the
// next tracking camera in file order.
#include <cstdint>
#include <span>

#include "foundation/math/vector3.h"

// One circle on the track in which a camera wants to be shown: where it is
// and how far around it reaches (metres).
struct ActivationArea {
  Vector3 location;
  float radius = 0.0f;
};

// What the choice needs of one trackside camera: its "Groups" bits and its
// activation areas.
struct TracksideCandidate {
  std::int32_t groups = 0;
  std::span<const ActivationArea> areas;
};

// A camera among the tracking cameras (list kTracking) and the static ones
// (kStatic); index -1 is none.
struct TracksidePick {
  enum List : std::int32_t { kTracking = 0, kStatic = 1 };
  List list = kTracking;
  std::int32_t index = -1;
  bool operator==(const TracksidePick&) const = default;
};

// How far a camera is from a point: over its areas the smallest squared
// distance to the area's location less the squared radius; a camera without
// areas is as far as a float goes.
float ActivationDistance(std::span<const ActivationArea> areas, const Vector3& point);

// The camera sharing a group bit with `mask` that is nearest to `point`,
// the tracking cameras first, then the static ones, each in file order; the
// earlier one wins a tie. `current` when no camera takes part or none has an
// activation area.
TracksidePick NearestTracksideCamera(std::span<const TracksideCandidate> tracking,
                                     std::span<const TracksideCandidate> statics, std::int32_t mask,
                                     const Vector3& point, TracksidePick current);

// The spectator's next camera: the tracking camera after the current one
// (the first after the last). From a static camera its place p in the
// static list stands for a tracking place (the camera at p + 1, the first
// when that is the end); a place beyond the tracking cameras starts again at
// the first. `current` when there are no tracking cameras.
TracksidePick NextSpectatorCamera(std::int32_t trackingCount, TracksidePick current);

// The spectator's cycling: on or off, a press waiting to be served, and the
// presses made since cycling began.
struct SpectatorCycling {
  bool on = false;
  bool pressWaiting = false;
  std::int32_t presses = 0;
};

// This frame's trackside camera: the nearest one, except that from the
// second spectator press on each press steps to the next tracking camera,
// and that with cycling on and no press waiting the camera stays. A waiting
// press is served (cleared).
TracksidePick ChooseTracksideCamera(std::span<const TracksideCandidate> tracking,
                                    std::span<const TracksideCandidate> statics, std::int32_t mask,
                                    const Vector3& point, TracksidePick current, SpectatorCycling& spectator);
