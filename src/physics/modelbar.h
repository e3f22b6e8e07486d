#pragma once
// A bar of a multibody model: a fixed distance between a point of each body.
// One unknown: the axial force applied to the positive body; the negative
// body gets the same force reversed.
#include "physics/barattachment.h"
#include "physics/modelconstraint.h"
#include "physics/vector3d.h"

class ModelBar : public ModelConstraint<BarAttachment> {
 public:
  // Refreshes both attachments: each gets its world lever arm and both get
  // the unit vector from negative to positive end. If the ends coincide the
  // old direction is kept.
  void Update();
  // The rest length of both attachments becomes the present distance between
  // the two ends.
  void ResetLength();

  // The two end points in world coordinates, as the model file placed them.
  Vector3d positiveEnd;
  Vector3d negativeEnd;
};
