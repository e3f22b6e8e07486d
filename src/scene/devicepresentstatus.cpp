/*
 * Passes the present query straight to the current graphics device.
 */
#include "scene/devicepresentstatus.h"

#include "gfxdevice/vorngraphicsdevice.h"

bool DevicePresentStatus::LastPresentCompleted() const { return CurrentGraphicsDevice().WasPresented(); }
