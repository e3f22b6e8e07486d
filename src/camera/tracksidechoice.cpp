/*
 * Serves a waiting spectator press, if there is one, and makes either the nearest camera or the
 * next tracking one current in the group.
 */
#include "camera/tracksidechoice.h"

#include "camera/groups/tracksidegroup.h"

bool ChooseTracksideCamera(TracksideCameraGroup& group, const Vector3& vehiclePosition, SpectatorCycling& spectator) {
  constexpr std::int32_t kFirstSteppingPress = 2;
  if (spectator.on && !spectator.pressWaiting) return false;
  const bool step = spectator.on && spectator.presses >= kFirstSteppingPress;
  spectator.pressWaiting = false;
  return group.MakeCurrent(step ? group.NextTrackingCamera() : group.Nearest(vehiclePosition));
}
