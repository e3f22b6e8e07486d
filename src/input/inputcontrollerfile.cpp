/*
 * Derives the controller layout from which slot is in use, slot 0 first.
 */
#include "input/inputcontrollerfile.h"

#include "input/hwinput.h"

int InputControllerFile::DetectedLayout() const {
  if (input_.Slot(0).InUse()) return 2;
  if (input_.Slot(1).InUse()) return 3;
  return 1;
}
