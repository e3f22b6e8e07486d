/*
 * Derives the cross axes of both sides, the positive side first because the negative side starts
 * from its result.
 */
#include "physics/modelhinge.h"

#include "physics/rigidbody.h"

void ModelHinge::Update() {
  const Matrix3d& positiveR = positiveBody->orientation;
  HingeAttachment& p = *positiveAttachment;
  p.worldCrossAxis1 = positiveR.Transform(p.bodyCrossAxis1);
  p.worldCrossAxis2 = positiveR.Transform(p.bodyCrossAxis2);

  const Matrix3d& negativeR = negativeBody->orientation;
  HingeAttachment& n = *negativeAttachment;
  n.bodyCrossAxis1 = negativeR.TransformTransposed(p.worldCrossAxis1);
  // Two crossings with the unit body axis strip axis 1 of its part along that axis.
  n.bodyCrossAxis2 = Cross(n.bodyAxis, n.bodyCrossAxis1);
  n.bodyCrossAxis1 = Cross(n.bodyCrossAxis2, n.bodyAxis);
  n.worldCrossAxis1 = negativeR.Transform(n.bodyCrossAxis1);
  n.worldCrossAxis2 = negativeR.Transform(n.bodyCrossAxis2);
}
