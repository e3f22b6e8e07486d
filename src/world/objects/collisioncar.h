#pragma once
// CollisionCar: what the collision objects need of a car. The car object
// (a higher library) implements it; the plain answers belong to a car that
// takes no part in contacts.
#include <cstdint>

#include "foundation/math/vector3.h"

class CollisionObject;
struct Instance;

class CollisionCar {
 public:
  virtual ~CollisionCar() = default;

  // Centre and radius of the sphere that holds the whole car.
  virtual Vector3 CollisionCentre() const = 0;
  virtual float CollisionSphereRadius() const = 0;
  // Whether the car takes part in car-to-car contacts at all, and whether a
  // computer drives it (two computer cars are tested at a lower rate).
  virtual bool CollisionFlag() const { return true; }
  virtual bool AIControlled() const { return false; }
  // The car's 40 Hz update when the collision items step it.
  virtual void StepAsCollisionItem(double /*time*/) {}
  // The car's contact test against an object near it (another car, a loose
  // or a special object).
  virtual void TestAgainst(CollisionObject& /*object*/) {}
  // A contact of a loose object hands its push to the car.
  virtual void TakeSeparation(const Vector3& /*offset*/) {}
  // A received record says that the part came off (wheels 0-3, wings 4-5,
  // body parts 6-17).
  virtual void PartCameOff(std::int32_t /*part*/) {}
};
