/*
 * Advances a set of bodies by one trial step in three stages, each starting from the state saved
 * in Stage1 but using a different blend of the rates sampled so far. A stage reads the forces the
 * owner has just computed, stores them as k0, k1 or k2, and moves the bodies through Put to where
 * the next sample is taken. ErrorRatio then compares the final rates with the midpoint ones.
 * ApplyGroundForces stands apart and computes the load of one body touching a plane.
 */
#include "physics/bodystepper.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAbsoluteTolerance = 0.01;
constexpr double kRelativeTolerance = 0.01;
constexpr double kNoLimit = 1073741824.0;  // 2^30

constexpr double kGravity = -9.81;
constexpr double kGroundSpring = 1000.0;
constexpr double kGroundDamper = 10.0;
constexpr double kGroundFriction = 0.5;

// The ratio one component allows: its tolerance over its error.
double ComponentRatio(double start, double error) {
  const double e = std::fabs(error);
  // No error sets no limit, and the division below needs a non-zero e.
  if (e == 0.0) return kNoLimit;
  // With start 1 and error 0.04 this is 0.02 / 0.04 = 0.5, which rejects the step.
  return (kAbsoluteTolerance + kRelativeTolerance * std::fabs(start)) / e;
}

double VectorRatio(const Vector3d& start, const Vector3d& difference) {
  return std::min({ComponentRatio(start.x, difference.x), ComponentRatio(start.y, difference.y),
                   ComponentRatio(start.z, difference.z)});
}

}  // namespace

BodyStepper::BodyStepper(std::span<SimpleBody* const> bodies) : work_(bodies.size()) {
  for (std::size_t i = 0; i < bodies.size(); ++i) work_[i].body = bodies[i];
}

BodyStepper::Rates BodyStepper::RatesOf(const SimpleBody& body) {
  return {body.velocity, body.angularVelocity, body.force, body.torque};
}

// Rewinds the body to the saved start before integrating, so the stages replace one another's
// result and do not add up.
void BodyStepper::Put(Work& work, const Rates& rates, double h) {
  SimpleBody& body = *work.body;
  body.position = work.start.position;
  body.velocity = work.start.velocity;
  body.angularMomentum = work.start.angularMomentum;
  body.orientation = work.start.orientation;
  body.stepVelocity = rates.velocity;
  body.stepAngularVelocity = rates.spin;
  body.force = rates.force;
  body.torque = rates.torque;
  // Kept for ErrorRatio: after Stage3 this holds the final blend.
  work.used = rates;
  body.Integrate(h);
}

void BodyStepper::Stage1(double h) {
  for (Work& work : work_) {
    const SimpleBody& body = *work.body;
    work.start = {body.position, body.velocity, body.angularMomentum, body.orientation};
    // Must be taken before Put, which overwrites the body's force and torque.
    work.k0 = RatesOf(body);
    Put(work, work.k0, 0.5 * h);
  }
}

void BodyStepper::Stage2(double h) {
  for (Work& work : work_) {
    work.k1 = RatesOf(*work.body);
    const Rates& a = work.k0;
    const Rates& b = work.k1;
    Put(work, {2.0 * b.velocity - a.velocity, 2.0 * b.spin - a.spin, 2.0 * b.force - a.force,
               2.0 * b.torque - a.torque},
        h);
  }
}

void BodyStepper::Stage3(double h) {
  for (Work& work : work_) {
    work.k2 = RatesOf(*work.body);
    const Rates& a = work.k0;
    const Rates& b = work.k1;
    const Rates& c = work.k2;
    const double sixth = 1.0 / 6.0;
    Put(work, {(a.velocity + 4.0 * b.velocity + c.velocity) * sixth, (a.spin + 4.0 * b.spin + c.spin) * sixth,
               (a.force + 4.0 * b.force + c.force) * sixth, (a.torque + 4.0 * b.torque + c.torque) * sixth},
        h);
  }
}

// Meaningful only after Stage3, when used holds the weighted blend; force and torque differences
// are not measured.
double BodyStepper::ErrorRatio() const {
  double ratio = kNoLimit;
  for (const Work& work : work_) {
    ratio = std::min(ratio, VectorRatio(work.k0.velocity, work.used.velocity - work.k1.velocity));
    ratio = std::min(ratio, VectorRatio(work.k0.spin, work.used.spin - work.k1.spin));
  }
  return ratio;
}

void BodyStepper::Restore() {
  for (Work& work : work_) {
    SimpleBody& body = *work.body;
    body.position = work.start.position;
    body.velocity = work.start.velocity;
    body.angularMomentum = work.start.angularMomentum;
    body.orientation = work.start.orientation;
    // Needs the restored orientation, and the next line needs its result, because angular velocity
    // is derived from momentum and is not saved.
    body.UpdateWorldInertia();
    body.angularVelocity = body.worldInverseInertia.Transform(body.angularMomentum);
    body.force = work.k0.force;
    body.torque = work.k0.torque;
  }
}

// Clears force and torque first, so other forces must be added after this call.
void ApplyGroundForces(SimpleBody& body, std::span<const Vector3d> corners, const Vector3d& normal, double plane) {
  body.force = {};
  body.torque = {};
  body.force.y = body.mass * kGravity;
  for (const Vector3d& local : corners) {
    const Vector3d offset = body.orientation.Transform(local);
    const Vector3d corner = body.position + offset;
    const double depth = plane - Dot(normal, corner);
    if (depth <= 0.0) continue;
    const Vector3d u = body.velocity + Cross(body.angularVelocity, offset);
    const double un = Dot(u, normal);
    // un is negative while the corner moves into the plane, so the damper then adds to the spring:
    // depth 0.1 and un -2 give 100 + 20 = 120.
    const double push = kGroundSpring * depth - kGroundDamper * un;
    body.AddForceAtOffset(offset, push * normal);
    const Vector3d sliding = u - un * normal;
    double k = -kGroundFriction * push;
    const double slide2 = sliding.LengthSquared();
    // Up to sliding speed 1 the friction grows with the speed, which avoids a jump at rest; above
    // it the size stays at half the push. A push of 120 at speed 2 gives k = -30 and a force of
    // 60.
    if (slide2 > 1.0) k /= std::sqrt(slide2);
    body.AddForceAtOffset(offset, k * sliding);
  }
}
