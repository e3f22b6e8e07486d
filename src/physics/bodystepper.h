#pragma once
// BodyStepper: a third-order step with an error estimate for SimpleBody
// bodies. The owner recomputes each body's forces before every stage:
//   forces; Stage1(h); forces; Stage2(h); forces; Stage3(h); ErrorRatio()
// A ratio of 1 or more accepts the step; below 1 the owner shrinks h,
// calls Restore() and runs the three stages again.
#include <span>
#include <vector>

#include "physics/matrix3d.h"
#include "physics/simplebody.h"

class BodyStepper {
 public:
  // Steps the bodies (not owned; they must outlive the stepper).
  explicit BodyStepper(std::span<SimpleBody* const> bodies);

  // Saves the state and the rates, then integrates over half the step.
  void Stage1(double h);
  // From the saved state with rates 2 K1 - K0 over the whole step.
  void Stage2(double h);
  // From the saved state with rates (K0 + 4 K1 + K2) / 6 over the whole step.
  void Stage3(double h);
  // The smallest of (0.01 + 0.01 |K0|) / |K - K1| over the position and
  // orientation rates of every body; 2^30 when nothing limits the step.
  double ErrorRatio() const;
  // Back to the state and rates saved by the last Stage1.
  void Restore();

 private:
  // The twelve rates of a body: velocity, angular velocity, force, torque.
  struct Rates {
    Vector3d velocity, spin, force, torque;
  };
  struct State {
    Vector3d position, velocity, angularMomentum;
    Matrix3d orientation;
  };
  struct Work {
    SimpleBody* body = nullptr;
    State start;
    Rates k0, k1, k2, used;
  };

  static Rates RatesOf(const SimpleBody& body);
  static void Put(Work& work, const Rates& rates, double h);

  std::vector<Work> work_;
};

// Forces of a body resting on a plane at its corners (body frame): gravity,
// and at every corner below the plane (normal n, n . x = plane) a spring
// and damper along n and a friction against the corner's sliding.
void ApplyGroundForces(SimpleBody& body, std::span<const Vector3d> corners, const Vector3d& normal, double plane);
