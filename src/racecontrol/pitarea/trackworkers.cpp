/*
 * Loads a left and a right worker, makes at most one of them active and animates it by mode. Place
 * chooses the worker from the garage's facing and the lane's direction and sets its pose. Hide,
 * Hold and Wave change the mode and the active worker's visibility, and Advance turns the mode
 * into an animation time. Create comes first, since it loads the instances that Place shows and
 * poses.
 */
#include "racecontrol/pitarea/trackworkers.h"

#include <cmath>
#include <optional>
#include <string>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "foundation/math/matrix3.h"
#include "racecontrol/pitarea/groundbelow.h"
#include "racecontrol/pitarea/numberedname.h"
#include "racecontrol/pitarea/pitareadetail.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kPitLane = 1;
constexpr float kAlongLane = 0.8f;
constexpr float kJitter = 0.05f;

struct WorkerLoad {
  const char* format;
  const char* mesh;
  const char* hold;
  const char* wave;
};

// Sets up one worker: its instance, its hold and wave channels and their
// windows, and where each ends.
void LoadWorker(AnimatedObject& worker, const WorkerLoad& load, std::int32_t slotId, float& holdEnd, float& waveEnd) {
  worker.detailLevel = 0;
  worker.Load(NumberedName(load.format, slotId).c_str(), load.mesh, nullptr, PitcrewDetail() > 0);
  worker.AddChannel(load.hold, (std::string(load.hold) + ".ANM").c_str());
  worker.AddChannel(load.wave, (std::string(load.wave) + ".ANM").c_str());
  // Channel 0 is the hold and channel 1 the wave, by the order of the AddChannel calls above.
  worker.SetChannelWindow(0, 0.0f, worker.channels[0].toFrame);
  worker.SetChannelWindow(1, 0.0f, worker.channels[1].toFrame);
  holdEnd = worker.channels[0].end;
  waveEnd = worker.channels[1].end;
}

bool OnPitLane(const TrackWaypoint* waypoint) { return waypoint != nullptr && waypoint->kind == kPitLane; }

// The pit-lane waypoint nearest to the point: the nearest of all when it
// lies on the lane, else the nearest of the lane's own.
std::int32_t NearestLaneWaypoint(TrackPath& path, const Vector3& point) {
  const std::int32_t nearest = path.FindNearestWaypoint(point, -1);
  if (OnPitLane(path.Waypoint(nearest))) return nearest;
  // Stays -1 when the path has no pit-lane waypoint at all.
  std::int32_t best = -1;
  float bestDistance = 0.0f;
  for (std::int32_t n = 0; const TrackWaypoint* waypoint = path.Waypoint(n); ++n) {
    if (!OnPitLane(waypoint)) continue;
    // Squared distances sort the same way as distances and need no square root.
    const float distance = (waypoint->position - point).LengthSquared();
    if (best < 0 || distance < bestDistance) {
      best = n;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

void TrackWorkers::Create(Slot& car) {
  LoadWorker(left, {"PitDirLeft%03d", "TRACKWORKERLEFT.KVM", "HOLDLEFT", "WAVELEFT"}, car.Id(), leftHoldEnd,
             leftWaveEnd);
  LoadWorker(right, {"PitDirRight%03d", "TRACKWORKERRIGHT.KVM", "HOLDRIGHT", "WAVERIGHT"}, car.Id(), rightHoldEnd,
             rightWaveEnd);
  Place(car);
  // Runs after Place, because hiding reaches only the worker that Place made active.
  Hide();
  TRACE(2, "Track workers of slot %d: left %s, right %s", car.Id(), left.instance != nullptr ? "ready" : "missing",
        right.instance != nullptr ? "ready" : "missing");
}

void TrackWorkers::Place(Slot& car) {
  Vector3 garage;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetGarageSpot(car, garage, angles);
  Matrix3 turn;
  Matrix3::FromAngles(angles, turn);
  const Vector3 facing{-turn.m[0][2], -turn.m[1][2], -turn.m[2][2]};

  // Cleared first, so that a path without a usable lane waypoint leaves no worker active.
  active = nullptr;
  TrackPath& path = Linked<TrackPath>();
  const std::int32_t index = NearestLaneWaypoint(path, garage);
  const TrackWaypoint* waypoint = path.Waypoint(index);
  const TrackWaypoint* next = waypoint != nullptr ? path.Waypoint(waypoint->next) : nullptr;
  Vector3 place;
  Vector3 pose;
  if (waypoint != nullptr && next != nullptr) {
    Vector3 d = next->position - waypoint->position;
    const float length = d.Length();
    // Two waypoints at the same position leave d at zero instead of dividing by zero.
    if (length > 0.0f) d = d * (1.0f / length);
    // A cosine above 0.8, less than about 37 degrees between garage and lane in either direction,
    // leaves no worker active. Otherwise the cross product picks the side: with d = (1, 0, 0), a
    // facing of (0, 0, 1) gives 1 and the right worker, (0, 0, -1) gives -1 and the left.
    if (std::fabs(d.Dot(facing)) <= kAlongLane) active = d.x * facing.z - d.z * facing.x > 0.0f ? &right : &left;

    const Vector3 offset = garage - waypoint->position;
    // A quarter of the garage's sideways offset, held at least kMinimumOffset from the centre line
    // on the same side: 20 gives 5, 6 gives 1.5 and so 2.25, and -6 gives -2.25.
    float t = offset.Dot(waypoint->lateral) * 0.25f;
    if (t >= 0.0f && t < kMinimumOffset) t = kMinimumOffset;
    if (t < 0.0f && t > -kMinimumOffset) t = -kMinimumOffset;
    // The garage's distance along the lane puts the worker level with it, not at the waypoint.
    const float u = offset.Dot(d);
    place = waypoint->position + waypoint->lateral * t + d * u;
    const float v = randomSource.NextSigned();
    place.x += kJitter * v;
    place.z += kJitter * v;
    // On the negative side the worker turns half round: for d = (0, 0, 1) the heading before
    // jitter goes from -90 to 90 degrees.
    if (t < 0.0f) d = d * -1.0f;
    pose = {0.0f, kJitter * v - std::atan2(d.z, d.x), 0.0f};
  }
  // ApplyMode touches only the active worker, so one shown before an earlier Place has to be
  // hidden here.
  if (active != &left) left.Show(false);
  if (active != &right) right.Show(false);
  ApplyMode();
  if (active == nullptr || active->instance == nullptr) return;
  Vector3 low;
  Vector3 high;
  const bool boxed = Linked<SceneEngineService>().InstanceBoundingBox(active->instance, low, high);
  // Lifts the worker so that the bottom of its box meets the ground: ground at 10 and low.y at
  // -0.9 give 10.9. Where no ground is found, the height from the waypoint stays.
  if (const std::optional<float> ground = GroundBelow(place)) place.y = *ground - (boxed ? low.y : 0.0f);
  active->SetPose(place, pose);
}

void TrackWorkers::Hide() {
  mode = kHidden;
  modeTime = 0.0f;
  ApplyMode();
}

void TrackWorkers::Hold() {
  mode = kHolding;
  modeTime = 0.0f;
  ApplyMode();
}

void TrackWorkers::Wave() {
  // The time is not reset, so a repeated call does not restart a wave in progress; after a hold it
  // starts from 0 anyway.
  mode = kWaving;
  ApplyMode();
}

void TrackWorkers::ApplyMode() {
  if (active != nullptr) active->Show(mode != kHidden);
}

void TrackWorkers::Advance(float frameTime) {
  if (mode == kHidden) return;
  // Holding pins the time at 0, while waving lets it run on.
  modeTime = mode == kHolding ? 0.0f : modeTime + frameTime;
  if (active != nullptr) active->Evaluate(modeTime);
}
