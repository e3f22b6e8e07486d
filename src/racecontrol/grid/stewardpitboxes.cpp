// The Steward's pit boxes: the logos and objects once the track scene is
// loaded, the garage reassignment and the box numbers during the session,
// and forgetting both at its end. Without attached boxes nothing happens.
#include <string>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/grid/pitboxes.h"
#include "racecontrol/grid/pitboxlogos.h"
#include "racecontrol/grid/pitgroups.h"
#include "racecontrol/steward.h"

namespace {

// The folder of the loaded scene file, with its separator; "" without one.
std::string TrackFolder() {
  const std::string scene = Linked<PlayerFileItems>().sceneFile.value.Text();
  const std::size_t end = scene.find_last_of("\\/");
  return end == std::string::npos ? std::string() : scene.substr(0, end + 1);
}

}  // namespace

void Steward::FindPitBoxObjects() {
  if (pitGroups != nullptr) {
    const int dressed = ApplyPitBoxLogos(*pitGroups, TrackFolder(), nullptr);
    TRACE(2, "Pit-box logos: %d boxes show their pit group's logo", dressed);
  }
  if (pitBoxes != nullptr) pitBoxes->FindObjects();
}

void Steward::ReassignGarageSpots() {
  if (pitBoxes != nullptr) pitBoxes->Reassign();
}

void Steward::RefreshPitBoxNumbers() {
  pitBoxRefreshPending = false;
  if (pitBoxes != nullptr) pitBoxes->RefreshNumbers();
}

void Steward::ForgetPitBoxes() {
  if (pitGroups != nullptr) pitGroups->Clear();
  if (pitBoxes != nullptr) pitBoxes->Drop();
}
