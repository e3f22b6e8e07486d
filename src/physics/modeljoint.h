#pragma once
// A ball joint of a multibody model: the two bodies share a point. Three
// unknowns, the world-space force on the positive body at that point; the
// negative body gets the reverse.
#include "physics/jointattachment.h"
#include "physics/modelconstraint.h"
#include "physics/vector3d.h"

class ModelJoint : public ModelConstraint<JointAttachment> {
 public:
  // Each attachment's world lever arm = its body's R times its body point.
  void Update();

  // The joint point in world coordinates, as the model file placed it.
  Vector3d point;
};
