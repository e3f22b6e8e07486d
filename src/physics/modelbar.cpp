/*
 * Refreshes a bar's lever arms and direction from the present poses of its two bodies, and
 * remeasures its rest length from the same end points.
 */
#include "physics/modelbar.h"

#include "physics/rigidbody.h"

namespace {

Vector3d WorldEnd(const RigidBody& body, const Vector3d& bodyPoint) {
  return body.position + body.orientation.Transform(bodyPoint);
}

}  // namespace

void ModelBar::Update() {
  BarAttachment& p = *positiveAttachment;
  BarAttachment& n = *negativeAttachment;
  p.worldLeverArm = positiveBody->orientation.Transform(p.bodyPoint);
  n.worldLeverArm = negativeBody->orientation.Transform(n.bodyPoint);
  const Vector3d d = (positiveBody->position + p.worldLeverArm) - (negativeBody->position + n.worldLeverArm);
  const double length = d.Length();
  // The negated test also catches a NaN length, so neither case divides and spoils the direction.
  if (!(length > 0.0)) return;
  p.worldDirection = d / length;
  n.worldDirection = p.worldDirection;
}

void ModelBar::ResetLength() {
  const Vector3d d =
      WorldEnd(*positiveBody, positiveAttachment->bodyPoint) - WorldEnd(*negativeBody, negativeAttachment->bodyPoint);
  const double length = d.Length();
  positiveAttachment->restLength = length;
  negativeAttachment->restLength = length;
}
