#pragma once
// What the vehicles ask of the computer drivers and the track's AI
// database. The AI registers its implementation at start-up; the plain form
// is a driver that holds the brake and a track without waypoints.
#include <cstdint>

class Slot;
class Vehicle;

// The driver's controls for one update of a computer-driven car.
struct DriverControls {
  float steering = 0.0f;
  float throttle = 0.0f;
  float brake = 1.0f;
};

class VehicleAI {
 public:
  virtual ~VehicleAI() = default;

  // The slot's driver: its controls, its 40 Hz decisions, its state.
  virtual void Control(Slot& /*slot*/, DriverControls& controls) { controls = DriverControls{}; }
  virtual void Update(Slot& /*slot*/) {}
  virtual void ResetPathState(Slot& /*slot*/, std::int32_t /*startWaypoint*/) {}
  virtual void ResetState(Slot& /*slot*/) {}
  // The car retires: its driver takes back a pit request it made.
  virtual void CancelPitRequest(Slot& /*slot*/) {}
  // The driver starts a new session (reload: its personality read again).
  virtual void ResetForSession(Slot& /*slot*/, bool /*reload*/) {}
  virtual void LoadPersonality(Slot& /*slot*/, const char* /*driver*/) {}
  virtual void Resume(Slot& /*slot*/) {}
  virtual void SetState(Slot& /*slot*/, std::int32_t /*state*/) {}
  virtual std::int32_t State(const Slot& /*slot*/) { return 0; }
  virtual void SetPerformancePrepared(Slot& /*slot*/, bool /*prepared*/) {}
  virtual void SetDefinitionValues(Slot& /*slot*/, const float* /*aimSpeeds*/, const float* /*slipReaction*/) {}

  // The start of an AI tick: the session time of its physics step, which
  // every driver of the tick reads as "now".
  virtual void BeginTick(double /*stepTime*/) {}
  // Once per session, and the car order along the track.
  virtual void PreparePerformanceAll() {}
  virtual void ResetTrackOrder() {}
  virtual void UpdateTrackOrder() {}
  virtual void MarkNeighbourCacheStale() {}
  // Reference values along the path, computed from the first car placed.
  virtual bool HasReferenceValues() { return true; }
  virtual void ComputeReferenceValues(Vehicle& /*vehicle*/) {}
  // Pit and garage locations of a pit group: true when the location is set.
  virtual bool PitLocationSet(std::int32_t /*group*/) { return true; }
  virtual bool GarageLocationSet(std::int32_t /*group*/, std::int32_t spot) { return spot == 0; }
};
