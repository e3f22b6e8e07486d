#pragma once
// A point of the ground mesh: horizontal position in single precision, height
// in double precision (the precision the surface fits work in).
struct GroundPoint {
  float x = 0.0f;
  double y = 0.0;
  float z = 0.0f;

  // The mean of two points, each coordinate taken in double precision and the
  // horizontal ones rounded back to float; symmetric in a and b, so an edge
  // gives the same midpoint whichever way it is walked.
  static GroundPoint Mean(const GroundPoint& a, const GroundPoint& b) {
    return {static_cast<float>((static_cast<double>(a.x) + static_cast<double>(b.x)) * 0.5), (a.y + b.y) * 0.5,
            static_cast<float>((static_cast<double>(a.z) + static_cast<double>(b.z)) * 0.5)};
  }
  // Squared three-dimensional distance, in double precision.
  static double DistanceSquared(const GroundPoint& a, const GroundPoint& b) {
    const double dx = static_cast<double>(a.x) - static_cast<double>(b.x);
    const double dy = a.y - b.y;
    const double dz = static_cast<double>(a.z) - static_cast<double>(b.z);
    return dx * dx + dy * dy + dz * dz;
  }
};
