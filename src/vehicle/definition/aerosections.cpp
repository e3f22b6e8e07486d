// The aerodynamic sections of a definition: [FRONTWING], [REARWING],
// [BODYAERO] and [DIFFUSER] (the fenders read themselves).
#include <span>

#include "vehicle/definition/keyvalues.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

// Takes one line of the section and tries every key on it. Coefficients go into the definition,
// while the adjustable range and setting go into the setup.
void VehicleDefinition::ReadFrontWingKeys(ConfigLine& line, VehicleSetup& setup) {
  // FWDragParams alone marks the wing as present; a section holding just the other keys fills
  // their values but leaves the flag as it was. Nothing here clears it.
  if (ReadModifiedDoubles(line, "FWDragParams", FWDragParams)) FrontWingPresent = true;
  // One wraps a single value so that it can stand in the same table as the multi-value arrays.
  ReadModifiedKeys(line, {{"FWLiftParams", FWLiftParams},
                          {"FWDraftLiftMult", One(FWDraftLiftMult)},
                          {"FWMaxHeight", One(FWMaxHeight)},
                          {"FWLiftHeight", One(FWLiftHeight)},
                          {"FWLiftSideways", One(FWLiftSideways)},
                          {"FWCenter", FWCenter}});
  ReadPeakYaw(line, "FWLiftPeakYaw", FWLiftPeakYaw);
  frontWingRake.ReadKeys(line, "FW");
  setup.General(VehicleSetup::kFW).Read(line, "FWRange", "FWSetting", 1.0);
}

// Follows the front wing's pattern with the "RW" prefix, but has no counterparts to FWMaxHeight
// and FWLiftHeight.
void VehicleDefinition::ReadRearWingKeys(ConfigLine& line, VehicleSetup& setup) {
  // As with the front wing, the drag key decides presence.
  if (ReadModifiedDoubles(line, "RWDragParams", RWDragParams)) RearWingPresent = true;
  ReadModifiedKeys(line, {{"RWLiftParams", RWLiftParams},
                          {"RWDraftLiftMult", One(RWDraftLiftMult)},
                          {"RWLiftSideways", One(RWLiftSideways)},
                          {"RWCenter", RWCenter}});
  ReadPeakYaw(line, "RWLiftPeakYaw", RWLiftPeakYaw);
  rearWingRake.ReadKeys(line, "RW");
  setup.General(VehicleSetup::kRW).Read(line, "RWRange", "RWSetting", 1.0);
}

// The body has no presence flag, so no key here is more important than another.
void VehicleDefinition::ReadBodyAeroKeys(ConfigLine& line, VehicleSetup& setup) {
  ReadModifiedKeys(line, {{"BaseDropoff", One(BaseDropoff)},
                          {"LeadingExponent", One(LeadingExponent)},
                          {"FollowingExponent", One(FollowingExponent)},
                          {"VehicleWidth", One(VehicleWidth)},
                          {"SideEffect", One(SideEffect)},
                          {"SideLeadingExponent", One(SideLeadingExponent)},
                          {"SideFollowingExponent", One(SideFollowingExponent)},
                          {"BodyDragBase", One(BodyDragBase)},
                          {"BodyDragHeightAvg", One(BodyDragHeightAvg)},
                          {"BodyDragHeightDiff", One(BodyDragHeightDiff)},
                          {"BodyMaxHeight", One(BodyMaxHeight)},
                          {"DraftBalanceMult", One(DraftBalanceMult)},
                          {"BodyDraftLiftMult", One(BodyDraftLiftMult)},
                          {"BodyCenter", BodyCenter},
                          {"RadiatorDrag", One(RadiatorDrag)},
                          {"RadiatorLift", One(RadiatorLift)},
                          {"BrakeDuctDrag", One(BrakeDuctDrag)},
                          {"BrakeDuctLift", One(BrakeDuctLift)}});
  // The prefix yields names such as "BodyLeft" and "BodyRot", which must stay distinct from the
  // table's own "Body..." keys.
  bodyRake.ReadKeys(line, "Body");
  // The drag and lift coefficients of the radiator and brake duct stay in the definition; their
  // ranges and chosen settings belong to the setup.
  setup.General(VehicleSetup::kRadiator).Read(line, "RadiatorRange", "RadiatorSetting", 1.0);
  setup.General(VehicleSetup::kBrakeDuct).Read(line, "BrakeDuctRange", "BrakeDuctSetting", 1.0);
}

// Takes no setup because the diffuser has no range or setting keys, and it reads no rake
// coefficients either.
void VehicleDefinition::ReadDiffuserKeys(ConfigLine& line) {
  // DiffuserBase is the key that marks the diffuser as present.
  if (ReadModifiedDoubles(line, "DiffuserBase", DiffuserBase)) DiffuserPresent = true;
  ReadModifiedKeys(line, {{"DiffuserFrontHeight", One(DiffuserFrontHeight)},
                          {"DiffuserRake", DiffuserRake},
                          {"DiffuserLimits", DiffuserLimits},
                          {"DiffuserStall", DiffuserStall},
                          {"DiffuserDraftLiftMult", One(DiffuserDraftLiftMult)},
                          {"DiffuserSideways", One(DiffuserSideways)},
                          {"DiffuserCenter", DiffuserCenter}});
  ReadPeakYaw(line, "DiffuserPeakYaw", DiffuserPeakYaw);
}
