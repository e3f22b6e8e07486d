/*
 * Turns the set-up's rates into one force along the suspension's travel. Setup must run first: it
 * scales the rates and works out the damper knees and stop starts that Force then reads. Force
 * keeps no state, so the same deflection and speed give the same result.
 */
#include "vehicle/playercar/springdamperunit.h"

#include <cmath>

#include "vehicle/definition/springstops.h"

bool SpringDamperUnit::Setup(double a, double b, double c, const SpringStops& stops, const SpringDamperRates& rates,
                             const TravelOffsets& offsets) {
  spring = b * rates.spring;
  slowBump = c * rates.slowBump;
  fastBump = c * rates.fastBump;
  slowRebound = c * rates.slowRebound;
  fastRebound = c * rates.fastRebound;
  bumpThreshold = stops.BumpStage2 * a;
  // Joins the two damper lines at the knee: with rates 3000 and 1000 and a knee at 0.1 the offset
  // is 200, and both lines give 300 there.
  bumpOffset = bumpThreshold * (slowBump - fastBump);
  reboundThreshold = stops.ReboundStage2 * a;
  reboundOffset = reboundThreshold * (slowRebound - fastRebound);
  bumpStopSpring = stops.BumpStopSpring * b;
  bumpStopRisingSpring = stops.BumpStopRisingSpring * b;
  bumpStopDamper = stops.BumpStopDamper * c;
  bumpStopRisingDamper = stops.BumpStopRisingDamper * c;
  // A motion ratio that is not positive would give no finite stop; the
  // stops then start where the travel ends, unscaled.
  const double root = a > 0.0 ? std::sqrt(a) : 1.0;
  bumpStopStart = (stops.BumpTravel + offsets.p1 + offsets.p2 - offsets.p3) / root;
  reboundStopStart = (stops.ReboundTravel + offsets.p1 + offsets.p2) / root;
  return spring != 0.0 || slowBump != 0.0 || fastBump != 0.0 || slowRebound != 0.0 || fastRebound != 0.0 ||
         bumpStopSpring != 0.0 || bumpStopRisingSpring != 0.0 || bumpStopDamper != 0.0 || bumpStopRisingDamper != 0.0;
}

double SpringDamperUnit::Force(double x, double v) const {
  double damper = 0.0;
  if (v > 0.0) {
    damper = v <= bumpThreshold ? slowBump * v : fastBump * v + bumpOffset;
  } else {
    damper = v >= reboundThreshold ? slowRebound * v : fastRebound * v + reboundOffset;
  }
  double force = spring * x + damper;
  // Picks the one stop that can act: the bump stop above the rebound start, the rebound stop at or
  // below it.
  if (x > reboundStopStart) {
    const double e = x - bumpStopStart;
    if (e > 0.0) {
      const double stop = e * (bumpStopSpring + e * bumpStopRisingSpring) + v * (bumpStopDamper + e * bumpStopRisingDamper);
      // The stop may only push back. When its damping outweighs its spring as the travel leaves
      // the stop, the sum changes sign and is dropped.
      if (stop > 0.0) force += stop;
    }
  } else {
    const double e = reboundStopStart - x;
    if (e > 0.0) {
      const double stop = v * (bumpStopDamper + e * bumpStopRisingDamper) - e * (bumpStopSpring + e * bumpStopRisingSpring);
      if (stop < 0.0) force += stop;
    }
  }
  return force;
}
