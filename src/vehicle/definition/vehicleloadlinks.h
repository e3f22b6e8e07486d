#pragma once
// What loading a vehicle definition asks of the subsystems above the
// vehicles: the track's fuel values. The plain form answers as a program
// without a track: a player fuel multiplier of 1 and no track fuel use.
// The program registers the real answers as a link (Linked<VehicleLoadLinks>()).
class VehicleLoadLinks {
 public:
  virtual ~VehicleLoadLinks() = default;
  // The special effects' player fuel multiplier of the track.
  virtual double PlayerFuelMultiplier() { return 1.0; }
  // The track's "FuelUse" from its AI database.
  virtual double TrackFuelUse() { return 0.0; }
};
