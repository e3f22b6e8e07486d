#pragma once
// CareerLinks: what the career and the scoring read of the running session
// beyond the vehicle slots (SessionSlots, sessionslots.h): the lead marks of
// the lap records, the vehicle model's performance rating of a car, how much
// of the session the player and the computer drove a car, and the scene that
// the video manager loaded. Reached by Linked<CareerLinks>(); the composition
// root registers the implementation at start-up. The lead marks come from the
// car's rules record itself; the other plain answers are those of a program
// without those modules: no ratings, nobody drove, no scene.
#include <cstdint>
#include <string>

struct SessionCar;

class CareerLinks {
 public:
  virtual ~CareerLinks() = default;

  // Whether the car led lap `lap` (from 0): its rules record's answer.
  virtual bool LedLap(const SessionCar& car, std::int32_t lap);
  // The vehicle model's performance rating of the car; 0 when unknown.
  virtual float PerformanceRating(const SessionCar& /*car*/) { return 0.0f; }
  // How much of the session the player and the computer drove the car.
  virtual void DrivingAmounts(const SessionCar& /*car*/, float& player, float& computer) { player = computer = 0.0f; }
  // The scene file the video manager loaded; "" when none is loaded.
  virtual std::string LoadedSceneFile() { return {}; }
};

// The laps the car led among its first min(lap records, completed laps).
std::int32_t LapsLed(const SessionCar& car);
