#pragma once
// TrackFuelLinks: the track's fuel values a vehicle definition reads as it
// loads: the player fuel multiplier of the terrain effects and the fuel use
// of a lap from the track's AI database.
#include "vehicle/definition/vehicleloadlinks.h"

class AIDatabase;

class TrackFuelLinks final : public VehicleLoadLinks {
 public:
  explicit TrackFuelLinks(const AIDatabase& database) : database_(database) {}
  double PlayerFuelMultiplier() override;
  double TrackFuelUse() override;

 private:
  const AIDatabase& database_;
};
