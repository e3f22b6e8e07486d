#pragma once
// The track's triggers as the cars meet them: the timing lines (the
// response "TIMING") and the pit-lane entry and exit lines ("PITSTOP"). A
// car's collision instance carries the actor "VEHICLE" and its vehicle index
// (0..103 a race slot, 104 the safety car); a trigger instance carries its
// code (0..2 the timing lines, -11 the pit-lane entry, any other code of a
// "PITSTOP" trigger the exit). The scene engine calls the two callbacks with
// a TrackTriggers as their context, on the main thread, inside a car's
// 40 Hz collision pass.
#include <array>
#include <cstdint>

struct CollisionContact;
struct Instance;

class TrackTriggers {
 public:
  static constexpr std::int32_t kVehicleIndices = 105;
  static constexpr std::int32_t kSafetyCarIndex = 104;
  static constexpr std::int32_t kPitEntryCode = -11;
  // Seconds between two pit-entry records, shared by every car.
  static constexpr float kPitEntrySpacing = 3.0f;
  // The collision pass a contact comes from: one 40 Hz tick.
  static constexpr double kPassLength = 1.0 / 40.0;

  // Whether a touch of the trigger by the vehicle at session time `now`
  // begins a new passage: several of a car's feelers meet a line in one
  // pass, and a slow car stays on it for several passes; all of that is one
  // touch. A clock that went back (a new session) begins anew.
  bool NewPassage(std::int32_t vehicle, const Instance* trigger, double now);

 private:
  struct Passage {
    const Instance* trigger = nullptr;
    double lastTouch = 0.0;
  };
  // The two triggers each car touched last (a car may stand on two at once).
  std::array<std::array<Passage, 2>, kVehicleIndices> passages_{};
};

// The callbacks the steward registers for "TIMING" and "PITSTOP"; the
// contact's context is the TrackTriggers. A contact whose car instance is
// not the collision instance of the car its index names, or whose trigger is
// not one of the track's trigger panels, changes nothing; the touching
// point's contact is cleared in every case, so the next touch is reported.
void OnTimingTrigger(CollisionContact& contact);
void OnPitStopTrigger(CollisionContact& contact);

// Makes a car's collision instance one the triggers answer: the actor
// "VEHICLE" (when registered) and the vehicle index as its user data.
void MarkTriggerToucher(Instance& carInstance, std::int32_t vehicleIndex);
