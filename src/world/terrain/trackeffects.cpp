#include "world/terrain/trackeffects.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/config.h"
#include "app/game.h"
#include "app/osman.h"
#include "app/services/ai.h"
#include "app/services/camera.h"
#include "app/services/scene.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/filechecksum.h"
#include "foundation/files/filenames.h"
#include "foundation/text/textutil.h"
#include "profile/content/scenelist.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/terrain/aidatabaselink.h"
#include "world/terrain/terrainground.h"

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

MissingGround FindMissingGround(AIDatabaseLink& path, TerrainGround& ground) {
  MissingGround missing;
  const std::int32_t count = path.WaypointCount();
  for (std::int32_t n = 0; n < count; ++n) {
    Vector3 point;
    if (!path.WaypointPosition(n, point)) continue;
    ++missing.waypoints;
    if (ground.FindMaterial(point, kWaypointGroundReach) != nullptr) continue;
    if (missing.withoutGround++ == 0) missing.first = n;
  }
  return missing;
}

bool SeasonRaceValue(const char* key, std::size_t size, std::string& value) {
  return GetSeasonRaceString(value, size, key, nullptr) == 0;
}

}  // namespace

std::string SpecialFX::GetTerrainDataFilePath() const {
  std::string name;
  if (!SeasonRaceValue("TerrainDataFile", kFileNameValueSize, name)) return config.TracksDir + "terrain.tdf";
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  name += ".tdf";
  const std::string scene = Linked<PlayerFileItems>().sceneFile.value.Text();
  const std::size_t slash = scene.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string() : scene.substr(0, slash + 1);
  if (auto path = JoinFileNameInside(folder, name)) return *path;
  TRACE(1, "TerrainDataFile %s leaves the folder of the track's scene file: not read", name.c_str());
  return {};
}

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

void SpecialFX::AttachSceneMaterials() {
  MaterialLibrary& library = GlobalMaterialLibrary();
  for (Material* material : library.materials) {
    if (material == nullptr) continue;
    SetMaterialUserPointer(*material, GetTerrainMaterial(FindTerrainMaterial(material->name)), 0);
  }
}

Reaction* SpecialFX::LastReaction(std::int32_t kind) {
  for (auto it = terrain_.reactions.rbegin(); it != terrain_.reactions.rend(); ++it) {
    if (it->kind == kind) return &*it;
  }
  return nullptr;
}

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
  // The particle systems of the reactions are made by the particle code.
  AttachSceneMaterials();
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
      aiWetGrip = material->dryGrip - material->wetLoss;
    }
  }
  ReadSeasonRaceStartValues();
  return 0;
}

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
  lastClock_ = 0.0;  // the session clock starts again at 0
  return 0;
}

void SpecialFX::Update() {
  // Frame time: the replay's own step while one plays, else the simulation's.
  const ReplayService& replay = Linked<ReplayService>();
  const double clock = Linked<VidManService>().SessionClock();
  const double replayTime = replay.GetTime();
  const bool replaying = replay.GetState() == ReplayService::kPlaying;
  const auto frameTime = static_cast<float>(replaying ? replayTime - lastReplayTime_ : clock - lastClock_);
  lastClock_ = clock;
  lastReplayTime_ = replayTime;

  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  const float frequency1 = settings.cockpitVibrationFreq1.value;
  const float frequency2 = settings.cockpitVibrationFreq2.value;
  const float rates[6] = {frequency1,          frequency1 * 1.215f, frequency1 * 1.41f,
                          frequency2 * 1.215f, frequency2,          frequency2 * 1.41f};
  for (std::size_t i = 0; i < vibrationPhases.size(); ++i) {
    float& phase = vibrationPhases[i];
    phase += frameTime * rates[i];
    if (phase > kPhaseWrap) phase = std::fmod(phase, kTwoPi);
  }
}

void SpecialFX::ClearStrips(std::int32_t effect) {
  if (effect >= 0 && effect < kStripEffects) strips_[static_cast<std::size_t>(effect)].clear();
}

void SpecialFX::AddStripSegment(std::int32_t effect, const StripSegment& segment) {
  if (effect >= 0 && effect < kStripEffects) strips_[static_cast<std::size_t>(effect)].push_back(segment);
}

const std::vector<StripSegment>& SpecialFX::Strips(std::int32_t effect) const {
  static const std::vector<StripSegment> none;
  return effect >= 0 && effect < kStripEffects ? strips_[static_cast<std::size_t>(effect)] : none;
}

void SpecialFX::Post() {
  Entered("Post");
  for (auto& strip : strips_) strip.clear();
  Linked<TerrainGround>().Free();
  terrain_.Clear();
  sparkReaction = whiteSmokeReaction = blackSmokeReaction = flamesReaction = wallSkidReaction = nullptr;
  startMaterial = nullptr;
}
