/*
 * Loads a track's driving geometry and prepares it for each session. Init takes the player's
 * settings, resets the track values, reads the waypoint file and works out the driver strength;
 * Restart then derives the line shapes, distances and terrain frames from the waypoints for the
 * current weather. The queries read this shared state and answer 0 or null while no path is
 * loaded. Changes to the waypoints raise geometryVersion, which tells holders of copies to refresh
 * them.
 */
#include "ai/aidatabase.h"

#include <cfloat>
#include <cmath>

#include "ai/aiworld.h"
#include "app/osman.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/ailink.h"
#include "vehicle/slots/slot.h"

namespace {

// How far the pit-lane side walk follows a pit lane before it gives up.
constexpr std::int32_t kPitSideSteps = 1000;

}  // namespace

AIDatabase::AIDatabase() = default;

// Runs before each file read, so a value the new file leaves out does not keep the number of the
// track before.
void AIDatabase::SetDefaults() {
  AIDraftStickiness = 4.0f;
  ultracarefulyellow = 0;
  slowwhenpushed = 1.0f;
  waypointspan = 0.0f;
  learningMode = false;
  AIBrakingStiffness = {1.0f, 1.0f, 0.9f};
  aiTuningValue = 50.0f;
  drivinglines = 1;
  PitExtensionsStart = 999999;
  SafetyCarReleaseDist = {0.85f, 0.95f};
  GrooveHeightOffset = 0.0f;
  DelayPitCrewLoad = 0;
  GrooveWidth = 4.5f;
  GrooveWidthWet = 4.0f;
  AIRange = 0.1f;
  AISpec = {1.0f, 1.0f, 1.0f, 1.0f};
  WorstAdjust = 0.8f;
  MidAdjust = 1.0f;
  BestAdjust = 1.2f;
  lap_length = 3.0f;
  sector_1_length = 1.0f;
  sector_2_length = 2.0f;
  FuelUse = 0.0f;
  auxspots = kMinAuxSpots;
  pitlanes = 1;
  startinggrid = kMinGridPlaces;
  pitspots = kMinPitSpots;
  garagespots = kMinGarageSpots;
  pitlanepaths = {7, 9};
  laneSpacing = kDefaultLaneSpacing;
}

int AIDatabase::Init() {
  PlayerFileItems& settings = Linked<PlayerFileItems>();
  InitFrom(settings.aiDatabaseFile.value.Text(), settings.aiDriverStrength[kModeCurrent].value);
  lineSmoothing = settings.autoLineSmooth.value;
  grooveOn = settings.groove.value != 0;
  overlayHeight = settings.overlayHeight.value;
  // Only a recorded refusal makes Init fail with 1; the result of ReadWaypointFile itself is not
  // looked at.
  if (waypointFileRefusal.empty()) return 0;
  osMan.ShowError(waypointFileRefusal + ": the race cannot run on this track");
  return 1;
}

void AIDatabase::InitFrom(const std::string& path, std::int32_t strength) {
  TRACE(2, "Entered AIDatabase::Init()");
  SetDefaults();
  referenceValuesReady = false;
  waypointFilePath = path.substr(0, kMaxPathLength);
  ReadWaypointFile(waypointFilePath);
  // Comes last because it blends WorstAdjust, MidAdjust and BestAdjust, which must have their
  // final values by then.
  SetStrengthAdjust(strength);
}

// Two straight lines that meet at MidAdjust for g = 100. With the defaults 70 gives 0.8, 85 gives
// 0.9, 110 gives 1.1 and 120 gives 1.2. Nothing is clamped, so g = 40 runs on down to 0.6.
void AIDatabase::SetStrengthAdjust(std::int32_t g) {
  if (g <= 100) {
    const float t = static_cast<float>(g - 70) / 30.0f;
    strengthAdjust = (1.0f - t) * WorstAdjust + t * MidAdjust;
  } else {
    const float t = static_cast<float>(g - 100) * 0.05f;
    strengthAdjust = (1.0f - t) * MidAdjust + t * BestAdjust;
  }
}

void AIDatabase::Restart() {
  TRACE(2, "Entered AIDatabase::Restart()");
  useAltGrid = Linked<AIWorld>().StartLocation();
  minRestrictionSpeed = 20.0f;
  lineBlend = TargetLineBlend();
  ForEachWaypoint([&](Waypoint& w) {
    // Only temporary speed restrictions end with the session; permanent ones stay.
    if (!w.HasPermanentRestriction()) w.restrictUntil = -1.0f;
    w.SetLineBlend(lineBlend);
  });
  // A second pass, so that every waypoint already has the new blend when the first path shape is
  // worked out.
  ForEachWaypoint([&](Waypoint& w) { w.UpdatePathShape(laneSpacing); });
  UpdateRadiiAll();
  ComputeBranchDistances();
  ComputeLaneClearancesAll();
  blendCursor = -1;
  ComputePitJunctionDistance();
  ComputeTerrainFrames(nullptr, false);
  ComputeGridSide();
  // Raised once the new geometry is complete, so a copy made for this version holds the finished
  // values.
  ++geometryVersion;
}

void AIDatabase::ResetPathState(std::int32_t slot, std::int32_t start) {
  if (Slot* car = Linked<DynMan>().GetSlot(slot)) Linked<VehicleAI>().ResetPathState(*car, start);
}

void AIDatabase::Release() {
  for (std::vector<LocationEntry>* table : {&auxTable, &gridTable, &altGridTable, &pitTable, &garageTable,
                                            &teleportTable}) {
    table->clear();
    // clear alone keeps the capacity; this asks for the memory back as well.
    table->shrink_to_fit();
  }
  ReleaseWaypoints();
  // A negative time makes ReferenceLapValue answer 0 until a new lap is worked out.
  refLapTime = -1.0f;
}

// Pointers to waypoints, from GetWaypoint or from links, are invalid after this. The zero count
// makes the lookups and distances answer null or 0.
void AIDatabase::ReleaseWaypoints() {
  waypoints.clear();
  waypoints.shrink_to_fit();
  waypointCount = 0;
  ++geometryVersion;
}

float AIDatabase::PitEntryDistance() const {
  const float lap = TrackLength();
  for (std::int32_t i = 0; i < waypointCount; ++i) {
    const Waypoint& w = waypoints[static_cast<std::size_t>(i)];
    if (w.branchId != 1) continue;
    const float d = w.scoreDistance;
    // The first waypoint of branch 1 decides alone: on a lap of 5,000 a distance of 5,200 gives 0,
    // and no later waypoint is tried.
    return std::isfinite(d) && d >= 0.0f && d <= lap ? d : 0.0f;
  }
  return 0.0f;
}

float AIDatabase::ReferenceLapValue() const {
  return std::isfinite(refLapTime) && refLapTime > 0.0f ? refLapTime : 0.0f;
}

Waypoint* AIDatabase::GetWaypoint(std::int32_t index) {
  if (index < 0 || index >= waypointCount) return nullptr;
  return &waypoints[static_cast<std::size_t>(index)];
}

// From each pit-lane waypoint, follows next until a waypoint links to the main path (branch 0),
// then stores which side of the main path it joins from. The flag stays false when the lane ends
// first or the step limit is reached, which also stops looped links.
void AIDatabase::SetPitLaneSides() {
  ForEachWaypoint([&](Waypoint& w) {
    w.pitSideFlag = false;
    if (w.branchId < 1 || w.branchId > pitlanes) return;
    const Waypoint* q = &w;
    for (std::int32_t step = 0; step < kPitSideSteps && q != nullptr; ++step) {
      const Waypoint* m = nullptr;
      if (q->branchNext != nullptr && q->branchNext->branchId == 0) {
        m = q->branchNext;
      } else if (q->next != nullptr && q->next->branchId == 0) {
        m = q->next;
      }
      if (m != nullptr) {
        // The sign tells the side: an offset of (-3, 0, 0) from m with perp (1, 0, 0) gives -3, so
        // the flag is set.
        w.pitSideFlag = (q->position - m->position).Dot(m->perp) < 0.0f;
        return;
      }
      q = q->next;
    }
  });
}

float AIDatabase::TargetLineBlend() const {
  float first = 0.0f;
  float second = 0.0f;
  Linked<AIWorld>().TrackWetness(first, second);
  // One minus the mean of the two wetness values: 0.2 and 0.4 give 0.7.
  return 1.0f - (first + second) * 0.5f;
}
