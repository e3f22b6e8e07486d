// The pit record's part in the pit area: the crews at the player's pit box
// and the track workers at its garage exit.
#include <string>

#include "app/config.h"
#include "app/services/ai.h"
#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/pitarea/numberedname.h"
#include "racecontrol/pitarea/pitareadetail.h"
#include "racecontrol/pitarea/pitcrew.h"
#include "racecontrol/pitarea/scopedpitarchive.h"
#include "racecontrol/pitarea/trackworkers.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

// A car that will pass the waiting car's place along the lane sooner than
// this (s) keeps the workers holding.
constexpr float kPassingWindow = 5.5f;
// With this "Pitcrew Detail" or more every car gets a pit area.
constexpr std::int32_t kEveryCarDetail = 3;

// Callers append paths that begin with a separator, so trailing ones of either kind are removed to
// avoid doubling them.
std::string WithoutTrailingSeparator(std::string folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

// Accepts both kinds of separator: "cars\a\b.veh" gives "cars\a", and a bare file name gives an
// empty string.
std::string FolderOf(const std::string& file) {
  const std::size_t cut = file.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : file.substr(0, cut);
}

}  // namespace

// The visit is cleared in every case, but during a replay, or for another car at low detail, the
// method returns before touching the crews. Code using them must therefore accept null pointers.
void PitStopState::SetUpPitArea() {
  Clear();
  if (Linked<ReplayService>().GetState() == ReplayService::kPlaying) return;
  const bool playersCar = slot_.IsPlayerVehicle() && (slot_.ControlKind() == 0 || slot_.ControlKind() == 1);
  if (!playersCar && PitcrewDetail() < kEveryCarDetail) return;

  const std::string pits = WithoutTrailingSeparator(::config.PitsDir);
  // The search folders and archives are held by local objects and last until this method returns,
  // so the loads below have to stay within it.
  ScopedSearchPath carFolder(FolderOf(slot_.entry.vehicleFile));
  ScopedSearchPath pitsFolder(pits);
  ScopedPitArchive team("TEAM.MAS");
  ScopedPitArchive pitObjects("PITS.MAS");
  ScopedPitArchive crewMeshes(::config.VehiclesDir + "CDB.MAS");
  ScopedPitArchive crewMaps(::config.VehiclesDir + "CMAPS.MAS");

  // This plain pointer refers to a crew owned by one of the two unique_ptrs. It is cleared before
  // they are replaced, or it would point at a destroyed crew.
  currentCrew = nullptr;
  stopGoCrew = std::make_unique<PitCrew>();
  stopGoCrew->Load(pits + "\\10SEC\\PITCREW.SCR", NumberedName("PITCREW10SEC%02d", slot_.Id()), slot_);
  const char* side = Linked<AIDatabaseService>().PlayerPitSide() ? "\\LEFT\\PITCREW.SCR" : "\\NORMAL\\PITCREW.SCR";
  normalCrew = std::make_unique<PitCrew>();
  normalCrew->Load(pits + side, NumberedName("PITCREWNORMAL%02d", slot_.Id()), slot_);
  // Dropped for every car set up here, so workers of an earlier setup do not remain when the car
  // is not the local player's.
  trackWorkers.reset();
  if (LocalPlayer()) {
    trackWorkers = std::make_unique<TrackWorkers>();
    trackWorkers->Create(slot_);
  }
}

void PitStopState::ChooseCrew() {
  SelectCrew(choices[kStopGoItem].current == 1 ? stopGoCrew.get() : normalCrew.get());
}

// A null crew, as before the pit area is set up, leaves the choice alone.
void PitStopState::SelectCrew(PitCrew* crew) {
  if (crew == nullptr || crew == currentCrew) return;
  // The crew at work must not change in the middle of a service, nor while the car waits.
  if ((state == kInPitBox && serviceRunning) || state == kWaiting) return;
  const bool shown = currentCrew != nullptr && currentCrew->Shown();
  if (currentCrew != nullptr) currentCrew->Hide();
  currentCrew = crew;
  // The new crew takes over the old one's visibility; the first crew ever selected starts hidden.
  if (shown) {
    currentCrew->Show();
  } else {
    currentCrew->Hide();
  }
}

void PitStopState::ShowCrewForState() {
  if (currentCrew == nullptr) return;
  if (state == kOnTrack) currentCrew->Hide();
  // In the box and while waiting, the crew stays as it was, shown or hidden.
  if (state != kRequested && state != kInPitLane) return;
  currentCrew->Show();
  PlaceCrewsAtPitSpot();
}

void PitStopState::PlaceCrewsAtPitSpot() {
  Vector3 spot;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetPitSpot(slot_, spot, angles);
  // Both crews are placed, not just the current one, so a later swap in SelectCrew finds the other
  // already at the spot.
  for (PitCrew* crew : {normalCrew.get(), stopGoCrew.get()}) {
    if (crew != nullptr) crew->StartService(spot, angles);
  }
}

void PitStopState::StartCrewService() {
  // Uses the car's actual position and angles, where PlaceCrewsAtPitSpot uses the box's.
  if (currentCrew != nullptr) currentCrew->StartService(slot_.vehicle.position, slot_.vehicle.angles);
}

void PitStopState::HideTrackWorkers() {
  if (trackWorkers) trackWorkers->Hide();
}

void PitStopState::HoldTrackWorkers() {
  if (!trackWorkers) return;
  trackWorkers->Place(slot_);
  trackWorkers->Hold();
  // Read after Place, so the trace names the worker active for this placement.
  const char* side = trackWorkers->active == &trackWorkers->left    ? "left"
                     : trackWorkers->active == &trackWorkers->right ? "right"
                                                                    : "no";
  TRACE(2, "Track workers hold slot %d at its garage exit (%s worker)", slot_.Id(), side);
}

void PitStopState::AnimateCrew(double /*now*/, float frameTime) {
  // The crews have no members of their own to time; only the workers move.
  if (trackWorkers) trackWorkers->Advance(frameTime);
}

// Projects the cars onto the lane's direction at the waiting car and works out when each would
// draw level with it. A car 40 m behind at 10 m/s needs 4 s, inside the 5.5 s window, so the
// workers hold; at 5 m/s it needs 8 s and does not stop the release.
void PitStopState::UpdateReleaseSignal() {
  if (!trackWorkers) return;
  Vehicle& car = slot_.vehicle;
  // A car whose engine is not turning is not waved out. Without a next waypoint this test alone
  // decides.
  bool clear = car.engineSpeed > 0.0f;
  const TrackWaypoint* here = car.NearestWaypoint();
  const TrackWaypoint* next = here != nullptr ? Linked<TrackPath>().Waypoint(here->next) : nullptr;
  if (next != nullptr) {
    Vector3 e = next->position - here->position;
    if (e.LengthSquared() > 0.0f) e.Normalise();
    const float h = e.Dot(car.position);
    for (const Slot* other : FieldVehicles(slot_.Manager()).Active()) {
      if (other == &slot_) continue;
      const float closing = e.Dot(other->vehicle.worldVelocity);
      // No speed along the lane means it never draws level, and the division below would be by
      // zero.
      if (closing == 0.0f) continue;
      const float s = (h - e.Dot(other->vehicle.position)) / closing;
      // A negative time means the other car has already passed or is moving away.
      if (s > 0.0f && s < kPassingWindow) clear = false;
    }
  }
  // The workers are told only when the signal changes, so a wave or hold in progress is not
  // restarted each second.
  if (clear && trackWorkers->mode == TrackWorkers::kHolding) trackWorkers->Wave();
  if (!clear && trackWorkers->mode == TrackWorkers::kWaving) trackWorkers->Hold();
}
