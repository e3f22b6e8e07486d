// Track waypoint files: whatever one holds, reading it must end cleanly with
// links that stay inside the waypoint array and tables of the sizes the
// counts give; the session-start derivation, the per-frame blend and the
// queries must then finish on whatever network it describes.
#include <algorithm>
#include <cstdint>

#include "ai/aidatabase.h"
#include "ai/waypointground.h"
#include "foundation/base/link.h"
#include "fuzzinput.h"

namespace {

bool Inside(const AIDatabase& db, const Waypoint* w) {
  return w == nullptr || (w >= db.waypoints.data() && w < db.waypoints.data() + db.waypoints.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static AIDatabase db;
  static WaypointGround ground{db};
  static LinkRegistration<AIGround> groundLink{ground};
  const std::string path = WriteFuzzInput(data, size, "track.aiw");
  db.InitFrom(path, 100);

  Require(db.waypointCount == static_cast<std::int32_t>(db.waypoints.size()), "the count is the array's");
  Require(db.gridTable.size() == static_cast<std::size_t>(db.startinggrid) && db.startinggrid >= 104,
          "the grid table has its places");
  Require(db.garageTable.size() == static_cast<std::size_t>(db.pitspots) * static_cast<std::size_t>(db.garagespots),
          "the garage table has every spot's garages");
  for (const Waypoint& w : db.waypoints) {
    Require(Inside(db, w.prev) && Inside(db, w.next) && Inside(db, w.branchNext), "links stay in the array");
  }

  db.Restart();
  // A full wet change: the blend finishes in three passes of 20 a frame
  // (each pass at least one frame).
  db.lineBlend = 0.0f;
  const std::int32_t frames = 3 * std::max(1, (db.waypointCount + 19) / 20);
  for (std::int32_t frame = 0; frame < frames; ++frame) db.UpdateLineBlend();
  Require(db.blendCursor == -1, "the blend finishes");

  Vector3 position, orientation;
  for (std::int32_t n = -2; n < 6; ++n) {
    db.GetGridLocation(n, position, orientation);
    db.GetPitLocation(n * 1000, position, orientation);
    db.GetGarageLocation(n, n * 7, position, orientation);
  }
  Waypoint* hint = nullptr;
  for (std::int32_t i = 0; i < 8 && i < db.waypointCount; ++i) {
    const Vector3 point = db.waypoints[static_cast<std::size_t>(i)].position + Vector3{1.5f, 0.5f, -2.0f};
    hint = db.FindNearestWaypoint(point, hint, (i & 1) != 0);
    Require(hint == nullptr || db.IsNearestEligible(*hint) || i > 0, "no hint: an eligible answer");
    db.FindWaypointOnBranch(point, db.GetWaypoint(i), i, true, db.GetWaypoint(0));
  }
  db.Release();
  return 0;
}
