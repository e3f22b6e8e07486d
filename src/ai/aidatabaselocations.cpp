// The location tables of the AI database: grid, alternate grid, teleport,
// auxiliary, pit and garage locations, and the values derived from them.
#include <algorithm>

#include "ai/aidatabase.h"
#include "ai/aiworld.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"

namespace {

// How far back from the player's pit spot the walk looks for the main path.
constexpr std::int32_t kJunctionSteps = 701;
constexpr float kJunctionLead = 20.0f;

// table[index] with the index clamped into the table; zeros for an empty one.
void Answer(const std::vector<LocationEntry>& table, std::int32_t index, Vector3& position, Vector3& orientation) {
  if (table.empty()) {
    position = Vector3{};
    orientation = Vector3{};
    return;
  }
  const std::int32_t last = static_cast<std::int32_t>(table.size()) - 1;
  const LocationEntry& entry = table[static_cast<std::size_t>(std::clamp(index, 0, last))];
  position = entry.position;
  orientation = entry.orientation;
}

}  // namespace

// Sizes the location tables and lays out the branch numbers. Old entries are discarded, and a
// negative count gives an empty table, for which Answer returns zeros.
void AIDatabase::AllocateLocationTables() {
  const auto allocate = [](std::vector<LocationEntry>& table, std::int32_t size) {
    table.assign(static_cast<std::size_t>(std::max(size, 0)), LocationEntry{});
  };
  allocate(gridTable, startinggrid);
  allocate(altGridTable, startinggrid);
  allocate(teleportTable, startinggrid);
  allocate(auxTable, auxspots);
  allocate(pitTable, pitspots);
  allocate(garageTable, pitspots * garagespots);
  // Branch ranges follow one another, with 0 left for the main path. One pit lane, 20 grid places
  // and 10 pit spots give lane 1, grid 2 to 21, pit spots 22 to 31, extra grid 32 to 51 and a
  // limit of 52.
  firstPitLaneBranch = 1;
  firstGridBranch = pitlanes + 1;
  firstPitSpotBranch = firstGridBranch + startinggrid;
  firstExtraGridBranch = firstPitSpotBranch + pitspots;
  branchLimit = firstExtraGridBranch + startinggrid;
}

// Returns 1 when the answer came from the alternate grid, otherwise 0. An undefined place is
// extrapolated from defined ones before it.
std::int32_t AIDatabase::GetGridLocation(std::int32_t place, Vector3& position, Vector3& orientation) const {
  const std::int32_t places = static_cast<std::int32_t>(gridTable.size());
  if (place < 0 || place >= places) {
    // A caller's slip (a grid position of -1 asks for place -2): place 0.
    if (places > 0) TRACE(1, "AIDatabase: grid place %d is outside 0..%d; place 0 used", place, places - 1);
    Answer(gridTable, 0, position, orientation);
    return 0;
  }
  const auto at = [&](std::int32_t n) -> const LocationEntry& { return gridTable[static_cast<std::size_t>(n)]; };
  if (at(place).IsDefined()) {
    if (useAltGrid != 0 && static_cast<std::int32_t>(altGridTable.size()) > place) {
      Answer(altGridTable, place, position, orientation);
      return 1;
    }
    Answer(gridTable, place, position, orientation);
    return 0;
  }
  // Places two apart share a grid column, so the search goes back in twos. If 6 is undefined but 4
  // and 2 are defined, 6 lies one step from 2 to 4 beyond 4; if 4 is missing too, it lies two
  // steps from 0 to 2 beyond 2.
  std::int32_t d = place - 2;
  while (d >= 0 && !at(d).IsDefined()) d -= 2;
  if (d >= 2 && at(d - 2).IsDefined()) {
    const Vector3 step = at(d).position - at(d - 2).position;
    position = at(d).position + step * (static_cast<float>(place - d) / 2.0f);
    orientation = at(d).orientation;
    return 0;
  }
  Answer(gridTable, 0, position, orientation);
  return 0;
}

void AIDatabase::GetAuxLocation(std::int32_t n, Vector3& position, Vector3& orientation) const {
  Answer(auxTable, n, position, orientation);
}

void AIDatabase::GetTeleportLocation(std::int32_t n, Vector3& position, Vector3& orientation) const {
  Answer(teleportTable, n, position, orientation);
}

void AIDatabase::GetPitLocation(std::int32_t n, Vector3& position, Vector3& orientation) const {
  Answer(pitTable, n, position, orientation);
}

// The table holds one run of pitspots entries for each k: with 10 pit spots, n = 3 and k = 2 read
// entry 23.
void AIDatabase::GetGarageLocation(std::int32_t n, std::int32_t k, Vector3& position, Vector3& orientation) const {
  // Computed wide: a huge k must not overflow before the clamp.
  const std::int64_t index = static_cast<std::int64_t>(n) + static_cast<std::int64_t>(k) * pitspots;
  // This is -1 for an empty table; raising the upper bound to 0 keeps the clamp range valid, and
  // Answer then returns zeros.
  const std::int64_t last = static_cast<std::int64_t>(garageTable.size()) - 1;
  Answer(garageTable, static_cast<std::int32_t>(std::clamp<std::int64_t>(index, 0, std::max<std::int64_t>(last, 0))),
         position, orientation);
}

// Returns null when the player has no pit spot. controlKind is reset to -1 first, so callers can
// tell that it was not filled in.
Waypoint* AIDatabase::PlayerPitSpotWaypoint(std::int32_t& controlKind) {
  std::int32_t spot = -1;
  controlKind = -1;
  if (!Linked<AIWorld>().PlayerPitSpot(controlKind, spot) || spot < 0) return nullptr;
  Vector3 position;
  Vector3 orientation;
  GetPitLocation(spot, position, orientation);
  return FindWaypointOnBranch(position, nullptr, firstPitSpotBranch + spot, false, nullptr);
}

bool AIDatabase::PlayerPitSide() {
  std::int32_t controlKind = -1;
  std::int32_t spot = -1;
  // Asked here as well as in PlayerPitSpotWaypoint, to tell a player without a spot, who gets the
  // database's default side, from a spot without a waypoint, which counts as true.
  if (!Linked<AIWorld>().PlayerPitSpot(controlKind, spot) || spot < 0) return leftHandedPits;
  const Waypoint* w = PlayerPitSpotWaypoint(controlKind);
  return w == nullptr || w->lineLatDry <= 0.0f;
}

// Walks back from the player's pit spot to the first main-path waypoint. The distance stays 0 if
// there is no spot, if the control kind is -1 or 2, or if the walk ends without reaching branch 0.
void AIDatabase::ComputePitJunctionDistance() {
  pitJunctionDistance = 0.0f;
  std::int32_t controlKind = -1;
  const Waypoint* w = PlayerPitSpotWaypoint(controlKind);
  if (w == nullptr || controlKind == -1 || controlKind == 2) return;
  for (std::int32_t step = 0; step < kJunctionSteps; ++step) {
    if (w->prev == nullptr) return;
    if (w->prev->branchId == 0) {
      // A junction at 500 gives 480. The result is not wrapped, so it can be negative near the
      // start of the lap.
      pitJunctionDistance = w->prev->scoreDistance - kJunctionLead;
      return;
    }
    w = w->prev;
  }
}

void AIDatabase::ComputeGridSide() {
  Vector3 a, b, c, orientation;
  GetGridLocation(0, a, orientation);
  GetGridLocation(2, b, orientation);
  GetGridLocation(3, c, orientation);
  // The sign tells on which side of the line from place 2 to place 0 place 3 lies. In x and z,
  // places 0, 2 and 3 at (0, 10), (0, 0) and (5, 0) give -50, so the flag is set.
  const float cross = (a.x - b.x) * (c.z - b.z) - (a.z - b.z) * (c.x - b.x);
  poleSideFlag = cross < 0.0f;

  Vector3 second;
  GetGridLocation(1, second, orientation);
  const Waypoint* w = FindNearestWaypoint(a, nullptr, false);
  // Compares how far the first two places lie along the waypoint's perp. Without a waypoint on the
  // main path the answer is true.
  oddPlacesFirstLine = w == nullptr || w->branchId != 0 || w->perp.Dot(second) >= w->perp.Dot(a);
}
