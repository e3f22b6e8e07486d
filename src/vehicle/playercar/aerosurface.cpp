/*
 * Fills one aero surface from a fender definition and evaluates its lift and drag quadratics;
 * Setup clears first, so an absent fender keeps just the defaults, with present at 0.
 */
#include "vehicle/playercar/aerosurface.h"

#include "vehicle/definition/fenderdefinition.h"

void AeroSurface::Setup(const FenderDefinition& fender) {
  Clear();
  present = fender.FenderPresent ? 1 : 0;
  if (present == 0) return;
  lift = fender.FenderLiftParams;
  drag = fender.FenderDragParams;
  draftLiftMult = fender.FenderDraftLiftMult;
  yaw.Setup(fender.FenderSideways, fender.FenderPeakYaw[0], fender.FenderPeakYaw[1]);
  center = {fender.FenderCenter[0], fender.FenderCenter[1], fender.FenderCenter[2]};
}

void AeroSurface::SetValue(double v) {
  liftCoefficient = AeroQuadratic(lift, v);
  dragCoefficient = AeroQuadratic(drag, v);
}
