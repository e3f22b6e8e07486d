#pragma once
// The gains with which every multibody model feeds the errors of its joints,
// hinges and bars back into its constraint forces: the position error times
// kp and the velocity error times kd, where kd = 2 sqrt(kp) critically damps
// a spring of stiffness kp. One set for every model.
struct ConstraintFeedback {
  double positionGain = 16384.0;  // kp = 128 squared
  double velocityGain = 256.0;    // kd = 2 x 128
};

extern ConstraintFeedback constraintFeedback;
