// A car's graphics made and let go: construction to the empty state, and
// the release that hands the placeholder back or takes the car out of the
// scene.
#include "foundation/base/link.h"
#include "scene/vidman.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/slotskins.h"
#include "vehiclegfx/teamtextures.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/objects/collisionobjects.h"
#include "world/terrain/reaction.h"

VehicleGraphics::VehicleGraphics(Slot& owner, VidMan& vidMan) : owner_(owner), vidMan_(vidMan) { ResetState(); }

VehicleGraphics::~VehicleGraphics() { Release(); }

void VehicleGraphics::Release() {
  if (root.instance != nullptr) {
    // Parts lying loose go back on the car, so that they leave the scene
    // with it.
    AttachAllParts();
    FreeDeformables();
    // A car handed back to the pool keeps its projector, dark.
    DisableHeadlightProjector();
    const bool returned = fromPool_ && owner_.Manager().netVehicleScenes.Release(root.instance);
    if (!returned) vidMan_.runtimeInstances.Destroy(root.instance);
    Linked<CollisionObjects>().SetVehiclePartBodies(owner_.Id(), false);
  }
  if (ownDebris != nullptr) ownDebris->Destroy();
  ownDebris.reset();
  cockpitDisplays.Release();
  ResetState();
}

void VehicleGraphics::ResetState() {
  root.Clear();
  graphicalOffset = {};
  bodyPosition = {};
  carMin = carMax = rootMin = rootMax = {};
  livery.clear();
  bodyEffectLevels = {};
  for (WheelGraphics& wheel : wheels) wheel.Reset();
  frontWing.Clear();
  rearWing.Clear();
  for (GraphicsPart& part : debris) part.Clear();
  namedPart = nullptr;
  deformables.clear();
  deformableParts.clear();
  directionStates = {};
  storedPartStates = 0;
  emitters = {};
  emittersActive = false;
  packedState = {};
  receivedState = {};
  damageSettings = {};
  cockpitVariants = {};
  named = {};
  wipers = {};
  rainLight = reverseLight = warningLight = nullptr;
  lights = {};
  lightGlows = {};
  headlightProjector = nullptr;
  armCount = 0;
  armSteering = {};
  arms = {};
  shadowMesh = nullptr;
  viewMode = 0;
  mirror = {};
  headOffset = headRotation = {};
  detailPairs.clear();
  detailScale = 1.0f;
  treadMaterials = {};
  auxiliaryTyres.clear();
  bodyChecksum = 0;
  bodyExtents = {};
  appliedLights = {};
  treadFrame = 0;
  headlightProjectorOn = false;
  castsShadows = false;
  rainLightOn = false;
  fromPool_ = false;
  fromDescription_ = false;
}

void VehicleGraphics::RenameSkinMaterials() { ::RenameSkinMaterials(owner_.Id()); }

void VehicleGraphics::LoadSkinTextures(std::int32_t skinSlot, const char* suffix) {
  ::LoadSkinTextures(owner_, livery, std::string(), skinSlot, suffix, vidMan_.scene);
}
