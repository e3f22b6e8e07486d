#pragma once
// SpringDamperUnit: one spring with its two-stage damper and its bump and
// rebound stops, acting along the suspension's travel (compression
// positive). Each corner of the player's car has one; the front and rear
// third springs are two more.
struct SpringStops;

struct SpringDamperRates {
  double spring = 0.0;
  double slowBump = 0.0;
  double fastBump = 0.0;
  double slowRebound = 0.0;
  double fastRebound = 0.0;
};

// The three travel offsets the set-up derives from packers and ride height:
// the bump stop starts at travel + p1 + p2 - p3, the rebound stop at
// travel + p1 + p2 (both before the motion ratio).
struct TravelOffsets {
  double p1 = 0.0;
  double p2 = 0.0;
  double p3 = 0.0;
};

struct SpringDamperUnit {
  // Rates scaled by the spring multiplier b and the damper multiplier c;
  // the knees and stop starts by the motion ratio a. False (the unit does
  // nothing) when every rate and stop term is zero.
  bool Setup(double a, double b, double c, const SpringStops& stops, const SpringDamperRates& rates,
             const TravelOffsets& offsets);
  // Force for deflection x and deflection speed v.
  double Force(double x, double v) const;

  double spring = 0.0;
  double fastBump = 0.0;
  double slowBump = 0.0;
  double bumpThreshold = 0.0;  // positive speed
  double bumpOffset = 0.0;
  double fastRebound = 0.0;
  double slowRebound = 0.0;
  double reboundThreshold = 0.0;  // negative speed
  double reboundOffset = 0.0;
  double bumpStopSpring = 0.0;
  double bumpStopRisingSpring = 0.0;
  double bumpStopDamper = 0.0;
  double bumpStopRisingDamper = 0.0;
  double bumpStopStart = 0.0;
  double reboundStopStart = 0.0;
};
