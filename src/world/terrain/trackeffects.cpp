/*
 * Sets up a track's surfaces for a session, runs their effects each frame and takes them down
 * again. Init reads the terrain data into terrain_, makes the particle systems, ties the scene's
 * materials to it, then builds the ground and checks it under the AI waypoints; a step that fails
 * there shows its message and returns 1. Update steps the reactions and Post frees everything.
 * Pointers such as sparkReaction lead into terrain_, so they hold only from Init to Post. Calls by
 * reaction kind act on the first reaction of that kind and do nothing without one.
 */
#include "world/terrain/trackeffects.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/game.h"
#include "app/osman.h"
#include "app/services/ai.h"
#include "app/services/camera.h"
#include "app/services/scene.h"
#include "app/services/vehicles.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/materials/textureanimation.h"
#include "engine/safefilename.h"
#include "foundation/archives/masfile.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/filechecksum.h"
#include "foundation/files/filenames.h"
#include "foundation/files/searchpaths.h"
#include "foundation/text/textutil.h"
#include "profile/content/scenelist.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/terrain/aidatabaselink.h"
#include "world/terrain/effectscamera.h"
#include "world/terrain/effectscars.h"
#include "world/terrain/effectsrandom.h"
#include "world/terrain/emissionspacing.h"
#include "world/terrain/terrainground.h"
#include "world/terrain/vehiclesmokestate.h"

namespace {

// The parameters the terrain data file is summed with: the same on every
// machine that compares terrain files.
constexpr std::uint8_t kTerrainChecksumRange = 0x5D;
constexpr int kTerrainChecksumWeight = 7;

// Longest season-race values read: numbers, and the terrain file's name.
constexpr std::size_t kNumberValueSize = 32;
constexpr std::size_t kFileNameValueSize = 64;
constexpr std::size_t kMaxSceneMaterialName = 63;

constexpr float kTwoPi = 6.2831855f;
// Just above ten full turns (62.83), so a phase is reduced only now and then yet stays small
// enough for float precision.
constexpr float kPhaseWrap = 64.0f;

// How far above a waypoint ground may lie (m). Ground any depth below it
// counts (a bridge over a road has the road beneath); a waypoint with none
// at all is a place where a car on the AI line falls out of the world.
constexpr double kWaypointGroundReach = 10.0;

struct MissingGround {
  std::int32_t waypoints = 0;
  std::int32_t withoutGround = 0;
  std::int32_t first = -1;  // the first without ground
};

// Asks the ground for a material at each waypoint in turn. A waypoint whose position cannot be had
// counts neither as present nor as missing, so waypoints can be lower than the path's own count.
MissingGround FindMissingGround(AIDatabaseLink& path, TerrainGround& ground) {
  MissingGround missing;
  const std::int32_t count = path.WaypointCount();
  for (std::int32_t n = 0; n < count; ++n) {
    Vector3 point;
    if (!path.WaypointPosition(n, point)) continue;
    ++missing.waypoints;
    if (ground.FindMaterial(point, kWaypointGroundReach) != nullptr) continue;
    // The count is still 0 only at the first miss: with waypoints 5 and 9 bare, first stays 5 and
    // withoutGround ends at 2.
    if (missing.withoutGround++ == 0) missing.first = n;
  }
  return missing;
}

// GetSeasonRaceString reports success as 0, which becomes true here; value is meant to be used
// only then.
bool SeasonRaceValue(const char* key, std::size_t size, std::string& value) {
  return GetSeasonRaceString(value, size, key, nullptr) == 0;
}

// The sweeps that make the particle systems: marks first, then flames,
// debris and sparks, then the rest; whether each kind follows the detail
// level.
struct Sweep {
  std::int32_t sweep;
  bool scaled;
};

// A kind not named here, such as dust or smoke, falls to the last sweep and follows the detail
// level. Grooves and wall marks share the first sweep with the skids but are made at their full
// size, unscaled.
Sweep SweepOf(std::int32_t kind) {
  switch (kind) {
    case Reaction::kSkid:
    case Reaction::kSoftSkid:
    case Reaction::kWetSkid:
      return {0, true};
    case Reaction::kGroove:
    case Reaction::kWetGroove:
    case Reaction::kWallSkid:
      return {0, false};
    case Reaction::kFlames:
    case Reaction::kParticle:
    case Reaction::kSpark:
      return {1, true};
    default:
      return {2, true};
  }
}

constexpr std::int32_t kSweeps = 3;
constexpr float kFlameSpread = 0.15f;
constexpr float kSmokeSpread = 0.25f;
constexpr float kFlameTimeFactor = 0.3f;
constexpr float kFlameDistanceFactor = 0.09f;
constexpr float kSmokeRise = 0.25f;

}  // namespace

// Without a "TerrainDataFile" value the common file of the tracks folder is used. Otherwise the
// name is joined to the scene's folder, and a name that would leave it gives an empty path, which
// Init must not checksum.
std::string SpecialFX::GetTerrainDataFilePath() const {
  std::string name;
  if (!SeasonRaceValue("TerrainDataFile", kFileNameValueSize, name)) return config.TracksDir + "terrain.tdf";
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes: "oval.wet.txt" becomes "oval.wet.tdf". A dot in first place is
  // not taken for an extension, so ".alt" becomes ".alt.tdf".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  name += ".tdf";
  const std::string scene = Linked<PlayerFileItems>().sceneFile.value.Text();
  // Either kind of slash ends the folder, and the slash is kept for the join. A scene name without
  // one gives an empty folder.
  const std::size_t slash = scene.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string() : scene.substr(0, slash + 1);
  if (auto path = JoinFileNameInside(folder, name)) return *path;
  TRACE(1, "TerrainDataFile %s leaves the folder of the track's scene file: not read", name.c_str());
  return {};
}

// The first match wins, so the order of the blocks in the file decides when two materials list
// prefixes of the same name. The upper-casing is needed because MatchesName expects it.
std::int32_t SpecialFX::FindTerrainMaterial(const char* sceneMaterialName) const {
  if (sceneMaterialName == nullptr) return -1;
  std::string upper(sceneMaterialName, strnlen(sceneMaterialName, kMaxSceneMaterialName));
  for (char& c : upper) c = AsciiToUpper(c);
  for (std::size_t i = 0; i < terrain_.materials.size(); ++i) {
    if (terrain_.materials[i].MatchesName(upper.c_str())) return static_cast<std::int32_t>(i);
  }
  return -1;
}

TerrainMaterial* SpecialFX::GetTerrainMaterial(std::int32_t index) {
  if (index < 0 || index >= MaterialCount()) return nullptr;
  return &terrain_.materials[static_cast<std::size_t>(index)];
}

Reaction* SpecialFX::GetReaction(std::int32_t index) {
  if (index < 0 || index >= ReactionCount()) return nullptr;
  return &terrain_.reactions[static_cast<std::size_t>(index)];
}

// FindTerrainMaterial's -1 turns into null in GetTerrainMaterial, so a material without a match is
// written as well and cannot keep an older pointer. It has to run after the terrain data is read,
// since the pointers lead into terrain_.
void SpecialFX::AttachSceneMaterials() {
  MaterialLibrary& library = GlobalMaterialLibrary();
  for (Material* material : library.materials) {
    if (material == nullptr) continue;
    SetMaterialUserPointer(*material, GetTerrainMaterial(FindTerrainMaterial(material->name)), 0);
  }
}

Reaction* SpecialFX::FirstReaction(std::int32_t kind) {
  for (Reaction& reaction : terrain_.reactions) {
    if (reaction.kind == kind) return &reaction;
  }
  return nullptr;
}

// The terrain data file's folder and archive, and the common ones, open
// while particle systems look for their files; only what was added here is
// taken away again (a folder already on the search paths stays there).
class ParticleFilesOpen {
 public:
  ParticleFilesOpen(const std::string& searchPath, const std::string& masFile) {
    // The terrain data file's folder and archive are content: they must
    // stay inside the data folders.
    const auto inside = [](const std::string& name, const char* key) {
      // An empty name passes through without a trace; the loops below skip it, as they do a
      // refused one.
      if (name.empty() || IsSafeContentName(name)) return name;
      TRACE(1, "Terrain data file %s %s leaves the data folders: not used", key, name.c_str());
      return std::string();
    };
    const std::string searchPaths[] = {inside(searchPath, "SEARCHPATH"), config.TracksDir, config.VehiclesDir};
    const std::string archives[] = {inside(masFile, "MASFILE"), "COMMONMAPS.MAS", "CMAPS.MAS"};
    ItemList<SearchPathEntry>& paths = SearchPathList(false);
    for (const std::string& path : searchPaths) {
      // A non-zero result means the path was not added by this call, so it is not noted and the
      // destructor leaves it alone.
      if (path.empty() || AddSearchPath(path.c_str(), false) != 0) continue;
      // The new entry is the last of the list. Its text is read back from there because removal
      // has to name the path as the list holds it.
      if (const SearchPathEntry* entry = paths.SeekItem(paths.Count() - 1)) added_.push_back(entry->path);
    }
    for (const std::string& name : archives) {
      MASFile* archive = nullptr;
      if (!name.empty() && OpenMASFile(&archive, name.c_str(), false) == 0) opened_.push_back(archive);
    }
  }
  // Undoes only what the constructor noted, so it must run before anyone else relies on the former
  // search state; the scope of the object decides when that is.
  ~ParticleFilesOpen() {
    for (const std::string& path : added_) RemoveSearchPath(path.c_str(), false);
    for (MASFile* archive : opened_) CloseMASFile(archive, false);
  }
  ParticleFilesOpen(const ParticleFilesOpen&) = delete;
  ParticleFilesOpen& operator=(const ParticleFilesOpen&) = delete;

 private:
  std::vector<std::string> added_;  // as the list keeps them
  std::vector<MASFile*> opened_;
};

// Goes through the reactions once per sweep, so systems are made in sweep order and, within a
// sweep, in file order. The files object lives until the return, which keeps the folders and
// archives open for all three sweeps.
void SpecialFX::CreateParticleSystems() {
  const ParticleFilesOpen files(terrain_.searchPath, terrain_.masFile);
  for (std::int32_t sweep = 0; sweep < kSweeps; ++sweep) {
    for (std::int32_t i = 0; i < ReactionCount(); ++i) {
      Reaction& reaction = terrain_.reactions[static_cast<std::size_t>(i)];
      const Sweep kind = SweepOf(reaction.kind);
      if (kind.sweep == sweep) reaction.CreateParticles(i, kind.scaled, sphere_);
    }
  }
}

// Copies the definition of the track's first debris reaction and gives the copy particles of its
// own. Capacity is tested twice: before, because a track reaction without particles is no model to
// copy, and after, because making the copy's particles can fail.
std::unique_ptr<Reaction> SpecialFX::MakeCarDebris(std::int32_t slot) {
  const Reaction* track = FirstReaction(Reaction::kParticle);
  if (track == nullptr || track->capacity < 1) return nullptr;
  auto own = std::make_unique<Reaction>();
  own->CopyDefinition(*track);
  {
    // The inner block closes the folders and archives again as soon as the particles are made.
    const ParticleFilesOpen files(terrain_.searchPath, terrain_.masFile);
    // The track's debris is already scaled by the detail level: so is this.
    FlowSphere sphere;
    // Numbers from ReactionCount() up are not used by the track's own reactions: with 20 of them,
    // slot 3 gets 23. The local sphere keeps the shared sphere_ out of this.
    own->CreateParticles(ReactionCount() + slot, false, sphere);
  }
  if (own->capacity < 1) return nullptr;
  return own;
}

void SpecialFX::SetReactionAlpha(std::int32_t kind, float opacity) {
  if (Reaction* reaction = FirstReaction(kind)) reaction->SetAlpha(opacity);
}

// Swaps a material only when its road and second slots both hold the expected pair, so one with
// other sounds, say 17 and 40, is left as it is. With wet true, 17 and 34 become 18 and 35; a
// second call with true finds no dry pair left and changes nothing. The collision slot is not
// touched.
void SpecialFX::SetWetSounds(bool wet) {
  constexpr std::array<std::int32_t, 2> kDry{17, 34};
  constexpr std::array<std::int32_t, 2> kWet{18, 35};
  const std::array<std::int32_t, 2>& from = wet ? kDry : kWet;
  const std::array<std::int32_t, 2>& to = wet ? kWet : kDry;
  for (TerrainMaterial& material : terrain_.materials) {
    std::int32_t& road = material.soundSlots[TerrainMaterial::kRoadSound];
    std::int32_t& second = material.soundSlots[TerrainMaterial::kSecondSound];
    if (road != from[0] || second != from[1]) continue;
    road = to[0];
    second = to[1];
  }
}

void SpecialFX::KillReactionParticles(std::int32_t kind) {
  if (Reaction* reaction = FirstReaction(kind)) reaction->KillParticles();
}

void SpecialFX::KillAllParticles() {
  for (Reaction& reaction : terrain_.reactions) reaction.KillParticles();
}

void SpecialFX::AddStripSegment(std::int32_t kind, const StripSegment& segment) {
  if (Reaction* reaction = FirstReaction(kind)) reaction->AddStripSegment(segment.from, segment.to);
}

bool SpecialFX::HasVehicleSmoke(const VehicleSmokeState& state) {
  return state.white.amount != 0.0f || state.black.amount != 0.0f || state.flames.amount != 0.0f;
}

// Splits the step into sub-steps and asks for each source whether a puff is due there, so a fast
// car leaves an even trail instead of one clump per step. The amounts are only read; the last
// emission of each source is kept in state between calls.
void SpecialFX::EmitVehicleSmoke(VehicleSmokeState& state, float time, const Vector3& p, const Vector3& v,
                                 std::int32_t owner) {
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  const std::int32_t flowOwner =
      FlowOwner(settings.engineEmitterFlow.value != 0, settings.smokeFlow.value != 0, owner);
  const EmissionSpacing spacing = SpacingForLevel(settings.specialFX.value);
  // The smoke takes a tenth of the car's velocity, plus a steady rise: at 50 m/s along z it starts
  // with 5 along z and 0.25 upwards.
  const Vector3 velocity{0.1f * v.x, 0.1f * v.y + kSmokeRise, 0.1f * v.z};
  for (std::int32_t k = 0; k < kEmissionSubSteps; ++k) {
    // Runs from the past up to now: with four sub-steps m is -3, -2, -1 and then 0 times
    // kSubStepTime, so the last one lies exactly at time and p.
    const float m = static_cast<float>(k - (kEmissionSubSteps - 1)) * kSubStepTime;
    const Vector3 at = p + v * m;
    const float x = time + m;
    const auto emit = [&](Reaction* reaction, SmokeSource& source, float spread, float timeScale) {
      // Marks the point on the car's path before the random offset is added, so the spacing of the
      // next puff is measured along the path and not from a scattered position.
      MarkEmission(source.last, x, at);
      const float dx = spread * EffectsSigned();
      const float dz = spread * EffectsSigned();
      reaction->EmitPuff(x, {at.x + dx, at.y, at.z + dz}, velocity, source.amount, nullptr, 2, flowOwner,
                         timeScale);
    };
    // The tests run from left to right: the null check must come before emit, which uses the
    // reaction unchecked, and PuffTimeScale is called only for a puff that is due.
    if (state.white.amount != 0.0f && whiteSmokeReaction != nullptr &&
        EmissionDue(state.white.last, x, at, spacing, 1.0f, 1.0f)) {
      emit(whiteSmokeReaction, state.white, kSmokeSpread, PuffTimeScale(state.whiteCounter));
    }
    if (state.black.amount != 0.0f && blackSmokeReaction != nullptr &&
        EmissionDue(state.black.last, x, at, spacing, 1.0f, 1.0f)) {
      emit(blackSmokeReaction, state.black, kSmokeSpread, PuffTimeScale(state.blackCounter));
    }
    // Flames hand EmissionDue factors of 0.3 and 0.09 where smoke hands 1 and 1, and take their
    // time scale from SprayTimeScale.
    if (state.flames.amount != 0.0f && flamesReaction != nullptr &&
        EmissionDue(state.flames.last, x, at, spacing, kFlameTimeFactor, kFlameDistanceFactor)) {
      emit(flamesReaction, state.flames, kFlameSpread, SprayTimeScale(state.flamesCounter));
    }
  }
}

// Searches from the back, so a later block of the same kind takes the place of an earlier one.
Reaction* SpecialFX::LastReaction(std::int32_t kind) {
  for (auto it = terrain_.reactions.rbegin(); it != terrain_.reactions.rend(); ++it) {
    if (it->kind == kind) return &*it;
  }
  return nullptr;
}

// The order matters: particle systems, scene pointers and the reaction pointers need the data that
// Read fills in, the waypoint check needs the built ground, and the season race's values come last
// so that they override the material's grip.
int SpecialFX::Init() {
  Entered("Init");
  soundNames.Clear();
  HATFilterMethod = 0;
  if (!Linked<VidManService>().sceneLoaded) {
    TRACE(1, "No track scene is loaded: no terrain data to read");
    return 0;
  }
  const std::string path = GetTerrainDataFilePath();
  std::int32_t sum = 0;
  // An empty path is not opened, and like a failed read it leaves the checksum at 4294967295.
  terrainChecksum = !path.empty() && FileChecksum(path.c_str(), kTerrainChecksumRange, kTerrainChecksumWeight, sum)
                        ? static_cast<std::uint32_t>(sum)
                        : 4294967295u;

  TerrainDataFile::Context context;
  if (const SceneEntry* scene = sceneList.Current()) context.trackKey = scene->raceKey;
  context.seasonRaceValue = [](const char* key, std::string& value) {
    return SeasonRaceValue(key, kNumberValueSize, value);
  };
  context.reaction.colourDepth = Linked<VidManService>().GetColourDepth();
  context.reaction.waypointCount = Linked<AIDatabaseLink>().WaypointCount();
  // No terrain data, no ground for any car: the load stops with the message.
  if (!terrain_.Read(path, context, soundNames)) {
    osMan.ShowError("Could not open " + path);
    return 1;
  }
  if (MaterialCount() == 0) {
    osMan.ShowError("Terrain data file " + path +
                           " has no surface materials ([FEEDBACK] blocks): the track has no ground to race on");
    return 1;
  }
  HATFilterMethod = terrain_.hatFilterMethod;
  TRACE(2, "Read %d terrain materials and %d reactions from %s", MaterialCount(), ReactionCount(), path.c_str());
  ResetEffectsRandom();
  CreateParticleSystems();
  AttachSceneMaterials();
  // These are the last of their kind, while SetReactionAlpha and the other calls by kind take the
  // first. In a file with two reactions of one kind the two ways reach different ones.
  sparkReaction = LastReaction(Reaction::kSpark);
  whiteSmokeReaction = LastReaction(Reaction::kWhiteSmoke);
  blackSmokeReaction = LastReaction(Reaction::kBlackSmoke);
  flamesReaction = LastReaction(Reaction::kFlames);
  wallSkidReaction = LastReaction(Reaction::kWallSkid);

  TerrainGround& ground = Linked<TerrainGround>();
  // No ground polygon at all: the cars would fall from the grid, so the
  // session does not start.
  if (!ground.BuildOrLoad()) {
    osMan.ShowError("Cannot seem to find any HAT polys in \"" +
                           std::string(Linked<PlayerFileItems>().sceneFile.value.Text()) +
                           "\": the track has no ground to race on (the trace log lists the possible reasons)");
    return 1;
  }
  // Even one bare waypoint stops the session. The message names the first, as a place to start
  // looking in the track.
  const MissingGround missing = FindMissingGround(Linked<AIDatabaseLink>(), ground);
  if (missing.withoutGround > 0) {
    osMan.ShowError("The track has no ground under " + std::to_string(missing.withoutGround) + " of its " +
                           std::to_string(missing.waypoints) + " AI waypoints (the first is waypoint " +
                           std::to_string(missing.first) + "): does the terrain data file " + path +
                           " have a surface for every road material of the scene?");
    return 1;
  }
  if (Linked<PlayerFileItems>().alternateCollision.value != 0) ground.BuildCollisionMesh();
  Linked<AIDatabaseLink>().LayGrooveStrips(1, 0);

  // The material under the first grid place; none without an AI database.
  Vector3 grid, angles;
  Linked<AIDatabaseService>().GetGridLocation(0, grid, angles);
  if (IsLocationSet(grid, angles)) {
    if (TerrainMaterial* material = ground.FindMaterial(grid, 10.0)) {
      startMaterial = material;
      aiDryGrip = material->dryGrip;
      // A material with dry grip 1.0 and wet loss 0.2 gives the AI a wet grip of 0.8.
      aiWetGrip = material->dryGrip - material->wetLoss;
    }
  }
  ReadSeasonRaceStartValues();
  return 0;
}

// Wear and fuel factors go back to 1 first, so a value from an earlier session does not linger.
// The two grips are not reset here, since Init may just have taken them from the start material. A
// key that is absent, or whose number is infinite or NaN, leaves its value as it stands.
void SpecialFX::ReadSeasonRaceStartValues() {
  aiTireWear = aiFuelMult = playerTireWear = playerFuelMult = 1.0f;
  struct Key {
    const char* name;
    float* value;
  };
  const Key keys[] = {{"AIDryGrip", &aiDryGrip},         {"AIWetGrip", &aiWetGrip},
                      {"AITireWear", &aiTireWear},       {"AIFuelMult", &aiFuelMult},
                      {"PlayerTireWear", &playerTireWear}, {"PlayerFuelMult", &playerFuelMult}};
  std::string text;
  for (const Key& key : keys) {
    if (!SeasonRaceValue(key.name, kNumberValueSize, text)) continue;
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isfinite(value)) *key.value = static_cast<float>(value);
  }
}

int SpecialFX::Restart() {
  Entered("Restart");
  vibrationPhases.fill(0.0f);
  return 0;
}

// Builds the flow list before anything else, because the frame passed to the reactions points at
// it. Then come the track's reactions, the cars' own debris, the texture clock and the cockpit
// phases.
void SpecialFX::Update() {
  flow_.Build();
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  EffectsFrame frame;
  frame.time = CurrentEffectsTime();
  frame.flow = &flow_;
  frame.sphere = &sphere_;
  frame.hasCamera = Linked<EffectsCamera>().ActiveVelocity(frame.cameraVelocity);
  EffectsCars& cars = Linked<EffectsCars>();
  frame.viewedSlot = cars.ViewedSlot();
  frame.smokeFlow = settings.smokeFlow.value != 0;
  frame.rainsprayFlow = settings.rainsprayFlow.value;
  frame.sparkFlow = settings.sparkFlow.value;
  // While the game is paused outside a replay only the smoke and spray
  // settle; marks, sparks and debris wait.
  const bool pausedSession = game.paused && !frame.time.replaying;
  for (Reaction& reaction : terrain_.reactions) {
    // Relies on the order of the kinds in Reaction: the smoke and spray kinds must stay together
    // between kDust and kSplash.
    if (!pausedSession || (reaction.kind >= Reaction::kDust && reaction.kind <= Reaction::kSplash)) {
      reaction.Update(frame);
    }
  }
  // The cars' own reactions are debris, so they wait during a pause like the track's.
  if (!pausedSession) {
    const DynManService& dynMan = Linked<DynManService>();
    for (std::int32_t n = 0; n < dynMan.ActiveSlotCount(); ++n) {
      if (Reaction* own = cars.OwnReaction(dynMan.ActiveSlot(n))) own->Update(frame);
    }
  }
  const float frameTime = frame.time.frameTime;
  // The texture clock gets the size of the frame time, so it runs forward even when that time is
  // negative; the phases below use the signed value.
  AdvanceTextureAnimations(GlobalMaterialLibrary(), std::fabs(frameTime));

  const float frequency1 = settings.cockpitVibrationFreq1.value;
  const float frequency2 = settings.cockpitVibrationFreq2.value;
  // Each setting drives three phases at 1, 1.215 and 1.41 times its value, so the shaking does not
  // repeat quickly: a setting of 10 gives 10, 12.15 and 14.1 radians per second. The second group
  // has its base rate in the middle, so the index matters to whoever reads vibrationPhases.
  const float rates[6] = {frequency1,          frequency1 * 1.215f, frequency1 * 1.41f,
                          frequency2 * 1.215f, frequency2,          frequency2 * 1.41f};
  for (std::size_t i = 0; i < vibrationPhases.size(); ++i) {
    float& phase = vibrationPhases[i];
    phase += frameTime * rates[i];
    // Taking off whole turns leaves the angle the same: 64.5 becomes about 1.67, ten turns less.
    if (phase > kPhaseWrap) phase = std::fmod(phase, kTwoPi);
  }
}

// The ground goes first because its polygons point at the materials, and the reactions are
// destroyed before terrain_ drops them. The pointers are cleared last, so that users who test for
// null find nothing to emit with.
void SpecialFX::Post() {
  Entered("Post");
  Linked<TerrainGround>().Free();
  for (Reaction& reaction : terrain_.reactions) reaction.Destroy();
  flow_.Clear();
  terrain_.Clear();
  sparkReaction = whiteSmokeReaction = blackSmokeReaction = flamesReaction = wallSkidReaction = nullptr;
  startMaterial = nullptr;
}
