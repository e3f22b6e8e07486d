#pragma once
// A bar of a multibody model: a fixed distance between a point of each body.
// Its one unknown is the force along the bar's direction on the positive body
// (the negative body receives the opposite).
#include "physics/barattachment.h"
#include "physics/modelconstraint.h"
#include "physics/vector3d.h"

class ModelBar : public ModelConstraint<BarAttachment> {
 public:
  // Each attachment's world lever arm from its body; the unit direction from
  // the negative end to the positive end goes to both attachments. Two ends
  // that meet give no direction: it is left as it was.
  void Update();
  // The rest length of both attachments becomes the present distance between
  // the two ends.
  void ResetLength();

  // The two end points in world coordinates, as the model file placed them.
  Vector3d positiveEnd;
  Vector3d negativeEnd;
};
