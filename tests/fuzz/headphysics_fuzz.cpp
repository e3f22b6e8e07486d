// A head-physics file comes with a car's content: any file gives a bounded
// list of springs with finite values, and their forces on the head stay
// finite.
#include <cmath>
#include <cstdint>

#include "fuzzinput.h"
#include "physics/rigidbody.h"
#include "vehicle/playercar/headphysics.h"

namespace {

bool Finite(const Vector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RigidBody head;
  RigidBody chassis;
  head.Init("driver_head", 5.0, {0.03, 0.03, 0.03});
  chassis.Init("body", 1000.0, {1000.0, 1000.0, 1000.0});
  head.orientation = chassis.orientation = Matrix3d::Identity();
  HeadPhysics physics;
  physics.Load(&head, WriteFuzzInput(data, size, "head.ini"), {0.0, 0.9, 0.1}, {0.0, 0.1, 0.0});
  if (physics.Count() > HeadPhysics::kMaxSprings) __builtin_trap();
  if (physics.capacity > HeadPhysics::kMaxSprings + HeadPhysics::kGrowth) __builtin_trap();
  if (!(head.mass > 0.0) || !std::isfinite(head.inverseMass)) __builtin_trap();
  // The head a few centimetres off its rest and moving: every force finite.
  head.position = {0.01, 0.93, 0.12};
  head.velocity = {0.2, -0.3, 1.0};
  head.SetAngularVelocity({0.5, 0.0, -0.5});
  chassis.velocity = {0.0, 0.0, -30.0};
  physics.ApplySpringForces(chassis);
  if (!Finite(head.force) || !Finite(head.torque)) __builtin_trap();
  return 0;
}
