// Loading a car's graphics: the description's scene (or the placeholder),
// the root and its agreed parts, the wheels centred on their tyres, the
// team textures and what is measured of the car.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/animation/keyframeanimation.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/lights/lightops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/materials/textureanimation.h"
#include "engine/meshes/meshops.h"
#include "engine/projectors/projectorops.h"
#include "engine/scenefiles/scenefile.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/text/lasterror.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/vidman.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/instancegeometry.h"
#include "vehiclegfx/teamtextures.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/objects/collisionobjects.h"
#include "world/objects/instancemeshops.h"
#include "world/terrain/effectsrandom.h"
#include "world/terrain/reaction.h"
#include "world/terrain/trackeffects.h"

namespace {

// Brings one slot's car into the track scene and gathers what the rest of VehicleGraphics needs
// from it. Load obtains a root instance, from the description or from the placeholder, then runs a
// chain of passes that look up parts by name under that root and store pointers and measurements.
// Later passes read what earlier ones stored: the wheels need the cockpit data, the bounds need
// the centred wheels, and the eye points need the captured tyres. Without a track scene nothing is
// done, and without a root the chain stops after the materials are lit.
constexpr std::uint32_t kShadowCacheLoad = 0x200;
constexpr std::int32_t kWingDetail = 4;
constexpr std::int32_t kDebrisDetail = 5;
constexpr float kEyeRaise = 0.75f;
constexpr float kRainFlashBase = 0.67f;
constexpr float kRainFlashSpread = 0.03125f;

constexpr const char* kTyreNames[VehicleGraphics::kWheelCount] = {"LFTIRE", "RFTIRE", "LRTIRE", "RRTIRE"};
constexpr const char* kSpindleNames[VehicleGraphics::kWheelCount] = {"LFSPINDLE", "RFSPINDLE", "LRSPINDLE",
                                                                     "RRSPINDLE"};
constexpr const char* kNamedInstances[VehicleGraphics::kNamedCount] = {"COCKPIT", "SUSPENSION", "HELMET", "ARMS",
                                                                       "BODY",    "WHEEL",      "BACKFIRE"};
constexpr const char* kWiperNames[3] = {"WIPERLEFT", "WIPERFIGHT", "WIPERREAR"};
constexpr const char* kLightNames[VehicleGraphics::kGlowingLights] = {"HLIGHTDS", "HLIGHTPS", "BLIGHTDS",
                                                                      "BLIGHTPS"};
constexpr const char* kGlowNames[VehicleGraphics::kGlowingLights] = {"HLGLO_DS", "HLGLO_PS", "BLGLO_DS",
                                                                     "BLGLO_PS"};
constexpr const char* kTreadNames[3] = {"TREAD", "TREADMED", "TREADLOW"};
constexpr const char* kGlowMaterial = "DISCGLOW";

// One face with the material is enough, and the name is compared without regard to case. Faces
// without a material are passed over.
bool UsesGlowMaterial(const Mesh& mesh) {
  for (std::int32_t n = 0; n < static_cast<std::int32_t>(mesh.faces.size()); ++n) {
    const Material* material = GetFaceMaterial(mesh, n);
    if (material != nullptr && strcasecmp(material->name, kGlowMaterial) == 0) return true;
  }
  return false;
}

// The first two glow meshes of the instances in turn, each searched from
// its last mesh to its first.
void FindGlowMeshes(std::initializer_list<Instance*> instances, std::array<Mesh*, 2>& glow) {
  // Cleared first, so a place that finds no mesh stays null.
  glow = {};
  std::size_t found = 0;
  for (Instance* instance : instances) {
    if (instance == nullptr) continue;
    for (auto mesh = instance->meshes.rbegin(); mesh != instance->meshes.rend(); ++mesh) {
      if (!UsesGlowMaterial(**mesh)) continue;
      glow[found++] = mesh->get();
      // Stopping at two keeps the index inside the array. With one glow mesh on the first instance
      // and three on the second, the result is the first's only one and the second's last.
      if (found == glow.size()) return;
    }
  }
}

// The texture override wins when it is 0 or more, and a negative one hands over to the ordinary
// detail setting. With an override of -1 and a detail of 2 the result is 2, which ReduceTextures
// turns into a reduction of 1.
std::int32_t DetailFor(const Slot& slot) {
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  if (slot.ControlKind() == SessionCar::kLocalPlayer)
    return settings.playerTextureOverride.value >= 0 ? settings.playerTextureOverride.value
                                                     : settings.playerDetail.value;
  return settings.opponentTextureOverride.value >= 0 ? settings.opponentTextureOverride.value
                                                     : settings.opponentDetail.value;
}

}  // namespace

// Higher detail means less reduction: detail 1 gives 2, detail 3 gives 0, and anything above 3 is
// held at 0 by the maximum.
void VehicleGraphics::ReduceTextures(std::int32_t detail) { SetTextureReduction(std::max(0, 3 - detail)); }

Scene* VehicleGraphics::TrackScene() const { return vidMan_.scene; }

// The search is confined to this car's root, since other cars in the scene carry parts with the
// same names. Without a root the answer is null and the scene is not touched.
Instance* VehicleGraphics::Find(const char* name) const {
  return root.instance != nullptr ? FindInstance(*TrackScene(), name, root.instance) : nullptr;
}

void VehicleGraphics::Load(const char* path) {
  if (TrackScene() == nullptr) return;
  char name[16];
  // Slot 7 becomes SLOT007. The sixteen bytes hold even the longest 32-bit number: four letters,
  // eleven characters and the terminator.
  std::snprintf(name, sizeof name, "SLOT%03d", owner_.Id());
  const bool described = path != nullptr && path[0] != '\0';
  fromDescription_ = described;
  if (described) {
    ReadCockpitInformation(path);
    // The reduction must be set before the description is read, so that it is in force while the
    // car's textures load. Both later ways out of Load set it again from the general texture
    // detail.
    ReduceTextures(DetailFor(owner_));
    LoadDescription(path);
  } else {
    ReadCockpitInformation(nullptr);
    TakePlaceholder(true);
    if (root.instance != nullptr) SetInstanceNameAndFlags(*root.instance, name, 0);
  }
  // LoadDescription leaves the root unset, so a described car is picked up here by its slot name.
  // This lookup is also how a failed scene read comes to notice.
  if (root.instance == nullptr) {
    Instance* found = FindInstance(*TrackScene(), name);
    // The instance becomes the root only if it is also adopted by the runtime instances, through
    // which Release later destroys it. If either step fails, the placeholder is tried, this time
    // without the box car.
    if (found != nullptr && vidMan_.runtimeInstances.Adopt(found)) {
      root.instance = found;
    } else {
      TRACE(1, "Could not find instance \"%s\"", name);
      if (TakePlaceholder(false)) SetInstanceNameAndFlags(*root.instance, name, 0);
    }
  }
  // Done before the check for a root, so the materials are lit even when no car could be had.
  LightMaterials();
  if (root.instance == nullptr) {
    ReduceTextures(Linked<PlayerFileItems>().textureDetail.value);
    return;
  }
  CaptureRoot();
  // The wheels must be moved before CaptureWheels records them, because the captured tyre
  // positions serve later as the base for the auxiliary tyres and for the placeholder's eye point.
  CentreWheels();
  CaptureWheels();
  FindParts();
  FindLights();
  if (described) {
    if (Linked<PlayerFileItems>().loadOpponentCockpits.value || owner_.IsPlayerVehicle()) LoadNumberMaps(path);
    LoadDamageGraphics();
    PrepareSuspension();
    if (Link<SpecialFX>::IsRegistered()) ownDebris = Linked<SpecialFX>().MakeCarDebris(owner_.Id());
  }
  // Needs the root bounds, the centred wheels and the wings, and so follows CaptureRoot,
  // CentreWheels and FindParts.
  MeasureCar();
  TakeHeadAndEyePoints(described);
  RestWheels();
  SetHeadAngles({});
  for (std::size_t n = 0; n < treadMaterials.size(); ++n)
    treadMaterials[n] = FindMaterial(GlobalMaterialLibrary(), kTreadNames[n]);
  tyresVisible = true;
  driverVisible = true;
  bodyKeptForShadows = false;
  StoreDetailPairs();
  rainLightForced = false;
  // The period strays from the base by a thirty-second part of the random value: 1 gives about
  // 0.691 and -1 about 0.649. Cars that draw different values therefore do not flash in step.
  rainFlashPeriod = kRainFlashBase * (1.0f + EffectsSigned() * kRainFlashSpread);
  detailScale = 1.0f;
  // Release makes the same call with false, so the two have to stay paired.
  Linked<CollisionObjects>().SetVehiclePartBodies(owner_.Id(), true);
  FindAuxiliaryTyres();
  MeasureCollisionBody();
  ReduceTextures(Linked<PlayerFileItems>().textureDetail.value);
}

// A failed read is only traced and the skin steps still run. Load finds out by the missing slot
// instance and falls back to the placeholder.
void VehicleGraphics::LoadDescription(const char* path) {
  const std::uint32_t flags = Linked<PlayerFileItems>().shadowCache.value ? kShadowCacheLoad : 0u;
  if (LoadSceneFile(*TrackScene(), path, flags) != 0) TRACE(1, "Unable to read %s: %s", path, lastError.errorText);
  RenameSkinMaterials();
  LoadSkinTextures(kAllSkinSlots, nullptr);
}

// A car loaded after the sun last changed would keep materials without
// light until the sun changes again: light them now.
void VehicleGraphics::LightMaterials() {
  Light* sun = FirstDirectionalLight(*TrackScene());
  if (sun == nullptr) return;
  // Goes through the whole global library and not just this car's materials, so the cost grows
  // with everything that is loaded.
  for (Material* material : GlobalMaterialLibrary().materials) CombineMaterialColours(*material, TrackScene(), sun);
}

// The root alone is shown here, its children being left as they are. The slot's id is written into
// the instance's user data, which ties the instance back to its slot, and the bounds taken are
// those MeasureCar starts from.
void VehicleGraphics::CaptureRoot() {
  ShowInstance(*root.instance, 1, 1, 0);
  root.Capture(false, false, 0);
  SetInstanceUserData(*root.instance, owner_.Id(), Instance::kUserWord1);
  InstanceBoundingBox(*root.instance, rootMin, rootMax);
}

// Moves each wheel's tyre and spindle by the centre of the tyre's box, with the cockpit data's
// offset for that wheel added sideways. A box from 0.70 to 1.00 in x has its centre at 0.85, and
// an offset of 0.02 makes that 0.87. The cockpit information must have been read by then.
void VehicleGraphics::CentreWheels() {
  for (std::int32_t w = 0; w < kWheelCount; ++w) {
    WheelGraphics& wheel = wheels[static_cast<std::size_t>(w)];
    wheel.tyre.instance = Find(kTyreNames[w]);
    wheel.spindle.instance = Find(kSpindleNames[w]);
    // Without a tyre there is no centre to work from, so the spindle stays where it was.
    if (wheel.tyre.instance == nullptr) continue;
    Vector3 low, high;
    InstanceBoundingBox(*wheel.tyre.instance, low, high);
    // A box whose low side lies above its high side encloses nothing, and its middle would be
    // meaningless.
    if (low.x > high.x) continue;
    Vector3 centre = (low + high) * 0.5f;
    centre.x += cockpit.WheelOffset(w);
    // Both parts get the offset measured on the tyre, not one each, so that they go on sharing one
    // axle.
    for (Instance* part : {wheel.tyre.instance, wheel.spindle.instance}) {
      if (part == nullptr) continue;
      Vector3 at;
      GetInstancePosition(*part, &at.x, &at.y, &at.z);
      SetInstancePosition(*part, at.x + centre.x, at.y + centre.y, at.z + centre.z);
      TranslateInstanceMeshes(*part, centre);
    }
  }
}

void VehicleGraphics::CaptureWheels() {
  for (WheelGraphics& wheel : wheels) {
    wheel.tyre.Capture(true, false, 0);
    wheel.spindle.Capture(true, false, 0);
    // A wheel without a spindle borrows the tyre's placement. SpinTyre builds the tyre's
    // orientation from the spindle's, so the spindle values have to make sense even with no
    // instance behind them.
    if (wheel.spindle.instance == nullptr) {
      wheel.spindle.position = wheel.tyre.position;
      wheel.spindle.angles = wheel.tyre.angles;
      wheel.spindle.orientation = wheel.tyre.orientation;
    }
    // The spindle comes first, so its glow meshes take the two places before those of the tyre.
    FindGlowMeshes({wheel.spindle.instance, wheel.tyre.instance}, wheel.glowMeshes);
    wheel.glowLevel = 0.0f;
  }
}

// Looks up the remaining parts under the root. A part the car lacks gives a null instance, which
// users of these fields have to allow for. The pointers do not own anything and hold only as long
// as the root does; ResetState clears them.
void VehicleGraphics::FindParts() {
  frontWing.instance = Find("FWING");
  frontWing.Capture(true, true, kWingDetail);
  rearWing.instance = Find("RWING");
  rearWing.Capture(true, true, kWingDetail);
  for (std::int32_t n = 0; n < kDebrisCount; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "DEBRIS%d", n);
    GraphicsPart& part = debris[static_cast<std::size_t>(n)];
    part.instance = Find(name);
    part.Capture(true, true, kDebrisDetail);
  }
  for (std::int32_t n = 0; n < kNamedCount; ++n) named[static_cast<std::size_t>(n)] = Find(kNamedInstances[n]);
  // A car may name its driver's body either way; BODY is preferred when both exist.
  if (named[kBody] == nullptr) named[kBody] = Find("DRIVER");
  namedPart = nullptr;
  cockpitVariants = {};
  for (std::int32_t n = 0; n < static_cast<std::int32_t>(wipers.size()); ++n) {
    Wiper& wiper = wipers[static_cast<std::size_t>(n)];
    wiper.instance = Find(kWiperNames[n]);
    // Rates and angles go by the wiper's fixed index, so a missing one does not shift the data of
    // those after it.
    if (wiper.instance == nullptr) continue;
    for (std::int32_t which = 0; which < 2; ++which) {
      wiper.rates[which] = cockpit.WiperRate(n, which);
      wiper.angles[which] = cockpit.WiperAngle(n, which);
    }
  }
  Instance* arm = named[kArms];
  // Each mesh of the arms instance counts as one arm, up to the maximum. With no such instance the
  // count is 0, which also keeps the loop below from touching the null pointer.
  armCount = arm != nullptr ? std::min<std::int32_t>(kMaxArms, static_cast<std::int32_t>(arm->meshes.size())) : 0;
  armSteering = {};
  for (std::int32_t n = 0; n < armCount; ++n) {
    arms[static_cast<std::size_t>(n)] = arm->meshes[n].get();
    armSteering[static_cast<std::size_t>(n)] = FindAnimation(*arm->meshes[n], "CATSTEER");
  }
  shadowMesh = nullptr;
  for (const auto& mesh : root.instance->meshes) {
    // The first mesh marked as a shadow object is taken, and further ones are ignored.
    if ((mesh->flags & Mesh::kShadowObject) == 0) continue;
    shadowMesh = mesh.get();
    break;
  }
}

void VehicleGraphics::FindLights() {
  for (std::int32_t n = 0; n < kGlowingLights; ++n) {
    Instance* light = Find(kLightNames[n]);
    lights[static_cast<std::size_t>(n)] = light;
    // The glow mesh is sought inside its own light instance, so a missing light means no glow
    // either. Only a light with a glow is put back to frame 0.
    Mesh* glow = light != nullptr ? FindInstanceMesh(*light, kGlowNames[n]) : nullptr;
    lightGlows[static_cast<std::size_t>(n)] = glow;
    if (glow != nullptr) SetTextureAnimFrame(*light, 0, nullptr, 0);
  }
  rainLight = Find("RAINLIGHT");
  reverseLight = Find("REVERSELIGHT");
  if (reverseLight != nullptr) SetTextureAnimFrame(*reverseLight, 0, nullptr, 0);
  warningLight = Find("WARNINGLIGHT");
  // The beam hangs on the car's root, in whichever of the scene's two lists
  // its blend put it; it stays dark until the headlights come on.
  headlightProjector = nullptr;
  if (Scene* scene = root.instance != nullptr ? root.instance->scene : nullptr) {
    headlightProjector = FindProjector(*scene, "HEADLIGHT", root.instance, true);
    if (headlightProjector == nullptr) headlightProjector = FindProjector(*scene, "HEADLIGHT", root.instance, false);
  }
  // Called whether or not a projector was found, so the car starts with its beam off in either
  // case.
  SwitchHeadlightProjector(false);
}

// Relies on FindParts for the helmet and cockpit, and on CaptureWheels for the tyre positions that
// a car without a description uses.
void VehicleGraphics::TakeHeadAndEyePoints(bool described) {
  Instance* helmet = named[kHelmet];
  helmetRest = {};
  if (helmet != nullptr) GetInstancePosition(*helmet, &helmetRest.x, &helmetRest.y, &helmetRest.z);
  cockpitPosition = {};
  if (Instance* cockpitInstance = named[kCockpit]) {
    GetInstancePosition(*cockpitInstance, &cockpitPosition.x, &cockpitPosition.y, &cockpitPosition.z);
    if (vidMan_.sceneLoaded) cockpitDisplays.Load(cockpit, cockpitInstance);
  }
  // Head limits: the sideways helmet shift per unit of roll and the fore-aft
  // shift per unit of pitch take the place of the first and third limits.
  const Vector3& reach = cockpit.HeadMaxPos();
  const Vector3& turn = cockpit.HeadMaxOri();
  // A limit on turning that is not above zero gives a ratio of 0 instead of a division by zero. A
  // sideways reach of 0.1 with a roll limit of 0.5 gives -0.2 per unit of roll.
  headLimits[0] = {turn.z > 0.0f ? -(reach.x / turn.z) : 0.0f, reach.y, turn.x > 0.0f ? reach.z / turn.x : 0.0f};
  headLimits[1] = turn;
  headOffset = {};
  headRotation = {};
  mirror = {};
  if (described) {
    cameraTarget = cockpit.CameraTarget();
    tvPoint = cameraTarget + cockpit.TVOffset();
    eyePoint = cockpit.Eyepoint();
  } else {
    Vector3 mean;
    // A quarter of each of the four tyres adds up to their mean. Tyres at x 0.75 and -0.75, y
    // -0.25 and z -1.5 and 1.5 average to (0, -0.25, 0), which the raise brings to a height of
    // 0.5.
    for (const WheelGraphics& wheel : wheels) mean += wheel.tyre.position * 0.25f;
    mean.y += kEyeRaise;
    cameraTarget = tvPoint = eyePoint = mean;
  }
  mirrorPosition = cockpit.MirrorPos();
  steeringAxis = cockpit.SteeringWheelAxis();
  const float length = steeringAxis.Length();
  // An axis of zero length is left alone, as it cannot be scaled to one. The scaling comes before
  // ComputeSteeringRotation so that the rotation starts from the finished axis.
  if (length > 0.0f) steeringAxis *= 1.0f / length;
  vibration = cockpit.CockpitVibrationMag();
  ComputeSteeringRotation();
  flowCentre = cockpit.FlowCenter();
  // Both the player's setting and the car's own data have to agree.
  frontWheelsInCockpit = Linked<PlayerFileItems>().wheelsVisibleInCockpit.value != 0 && cockpit.FrontWheelsInCockpit();
  bodySparks = cockpit.BodySparks();
}

// Records where each tyre sits once centred. SetWheelState takes x and z from this rest position
// and only the height from its caller, so it must not be read before CentreWheels has run.
void VehicleGraphics::RestWheels() {
  for (WheelGraphics& wheel : wheels) {
    if (wheel.tyre.instance == nullptr) continue;
    GetInstancePosition(*wheel.tyre.instance, &wheel.rest.x, &wheel.rest.y, &wheel.rest.z);
    InstanceBoundingBox(*wheel.tyre.instance, wheel.tyreMin, wheel.tyreMax);
    wheel.widthFactor = (wheel.tyreMax.x - wheel.tyreMin.x) * WheelGraphics::kWidthScale;
    SetTextureAnimFrame(*wheel.tyre.instance, 0, nullptr, 0);
  }
}

// The path only tells whether there is a description; the file read comes from the slot's entry in
// the vehicle list. With no path or no entry the data returns to its reset state, so nothing of an
// earlier car lingers.
void VehicleGraphics::ReadCockpitInformation(const char* path) {
  const VehicleEntry* entry = path != nullptr ? vehicleList.Entry(owner_.entry.vehicleIndex) : nullptr;
  if (entry == nullptr) {
    cockpit.Reset();
    return;
  }
  cockpit.ReadWithUpgrades(CockpitInfoFile(*entry).c_str(), entry->upgradeList, &owner_.entry.upgrades);
}

void VehicleGraphics::LoadNumberMaps(const char* /*path*/) {
  // Filled by the in-car displays' car-number maps.
}

