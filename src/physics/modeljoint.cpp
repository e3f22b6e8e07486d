/*
 * Turns both body points by their bodies' present orientations; positions play no part.
 */
#include "physics/modeljoint.h"

#include "physics/rigidbody.h"

void ModelJoint::Update() {
  positiveAttachment->worldLeverArm = positiveBody->orientation.Transform(positiveAttachment->bodyPoint);
  negativeAttachment->worldLeverArm = negativeBody->orientation.Transform(negativeAttachment->bodyPoint);
}
