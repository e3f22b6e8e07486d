/*
 * Defines the one shared set of feedback gains, at its defaults.
 */
#include "physics/constraintfeedback.h"

ConstraintFeedback constraintFeedback;
