#pragma once
// A hinge of a multibody model: the two bodies keep a common axis direction.
// It solves for two torques, one per axis perpendicular to the hinge. They
// act on the positive body as solved and, negated, on the negative body
// about that body's own perpendicular axes.
#include "physics/hingeattachment.h"
#include "physics/modelconstraint.h"
#include "physics/vector3d.h"

class ModelHinge : public ModelConstraint<HingeAttachment> {
 public:
  // The positive side's world cross axes from its body axes. The negative
  // side's body cross axes are made to follow the positive side's (axis 1
  // from the positive world axis 1, then crossed with its hinge axis), without
  // normalisation, and turned into world axes.
  void Update();

  // The hinge axis direction in world coordinates, as the model file gave it
  // (normalised only when the attachments are made).
  Vector3d axis;
};
