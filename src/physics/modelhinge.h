#pragma once
// A hinge of a multibody model: the two bodies keep a common axis direction.
// Its two unknowns are torques about the two cross axes of each side (the
// positive body receives them, the negative body their opposites about its
// own cross axes).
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
