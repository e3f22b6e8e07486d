#pragma once
// The sample car models of content/physics/ with simple outside forces for
// stepping them: gravity, a spring and damper from each wheel carrier (or
// each end of a rigid axle) up to the chassis, and a vertical tyre spring
// and damper on every wheel below its radius over the ground plane y = 0.
// Shared by the multibody tests and the multibody benchmark.
#include <string>
#include <vector>

#include "physics/multibodymodel.h"
#include "physics/rigidbody.h"
#include "physics/vector3d.h"

// A model file of the sample content's physics/ folder (the build's content folder).
inline std::string CarModelPath(const char* fileName) { return std::string(VELORA_CONTENT_DIR) + "physics/" + fileName; }

class CarForces {
 public:
  static constexpr double kGravity = 9.81;
  static constexpr double kTyreRadius = 0.32;
  static constexpr double kTyreStiffness = 200000.0;
  static constexpr double kTyreDamping = 2500.0;
  static constexpr double kSpringStiffness = 40000.0;
  static constexpr double kSpringDamping = 3000.0;

  // Finds the car's bodies; the springs take their present lengths as rest
  // lengths. A model without a chassis gets gravity only.
  explicit CarForces(MultibodyModel& model) {
    chassis_ = model.FindBody("body");
    for (const char* name : {"fl_wheel", "fr_wheel", "rl_wheel", "rr_wheel"}) {
      if (RigidBody* wheel = model.FindBody(name)) wheels_.push_back(wheel);
    }
    if (chassis_ == nullptr) return;
    for (const char* name : {"fl_spindle", "fr_spindle", "rl_spindle", "rr_spindle"}) {
      if (RigidBody* spindle = model.FindBody(name)) AddSpring(spindle, {0, 0, 0});
    }
    if (RigidBody* axle = model.FindBody("rear_axle")) {
      AddSpring(axle, {0.55, 0, 0});
      AddSpring(axle, {-0.55, 0, 0});
    }
  }

  void Apply(MultibodyModel& model) const {
    for (RigidBody& body : model.bodies) body.force.y -= kGravity * body.mass;
    for (const Spring& s : springs_) {
      const Vector3d lowerArm = s.lower->orientation.Transform(s.lowerPoint);
      const Vector3d upperArm = chassis_->orientation.Transform(s.upperPoint);
      const Vector3d d = (chassis_->position + upperArm) - (s.lower->position + lowerArm);
      const double length = d.Length();
      const Vector3d u = d / length;
      const Vector3d relative = (chassis_->velocity + Cross(chassis_->angularVelocity, upperArm)) -
                                (s.lower->velocity + Cross(s.lower->angularVelocity, lowerArm));
      const double magnitude = kSpringStiffness * (s.restLength - length) - kSpringDamping * Dot(relative, u);
      // Pushes the chassis up and the lower body down when compressed.
      chassis_->AddForceAtOffset(upperArm, magnitude * u);
      s.lower->SubtractForceAtOffset(lowerArm, magnitude * u);
    }
    for (RigidBody* wheel : wheels_) {
      const double penetration = kTyreRadius - wheel->position.y;
      if (penetration <= 0.0) continue;
      const double load = kTyreStiffness * penetration - kTyreDamping * wheel->velocity.y;
      if (load > 0.0) wheel->force.y += load;
    }
  }

  // For MultibodyModel::Step.
  static void ApplyTo(MultibodyModel& model, void* context) { static_cast<const CarForces*>(context)->Apply(model); }

 private:
  struct Spring {
    RigidBody* lower;
    Vector3d lowerPoint;  // body frame of the lower body
    Vector3d upperPoint;  // body frame of the chassis, 0.25 m above the lower point
    double restLength;
  };

  void AddSpring(RigidBody* lower, const Vector3d& lowerPoint) {
    const Vector3d world = lower->position + lower->orientation.Transform(lowerPoint);
    const Vector3d top = world + Vector3d{0, 0.25, 0};
    springs_.push_back({lower, lowerPoint, chassis_->orientation.TransformTransposed(top - chassis_->position), 0.25});
  }

  RigidBody* chassis_ = nullptr;
  std::vector<RigidBody*> wheels_;
  std::vector<Spring> springs_;
};
