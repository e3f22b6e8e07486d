#pragma once
// SpecialFX: everything a track's ground does apart from its geometry: the
// terrain data file with its materials and reactions, the terrain start
// values of a session (how grip, tyre wear and fuel use are scaled for the
// AI), and some work done each frame (the reactions' particles, texture
// animation clock, cockpit vibration phases). The composition root owns the one instance and registers it both
// as the life cycle's SpecialFXService and as itself (Linked<SpecialFX>()),
// through which the ground code and the cars reach the materials.
//
// Materials and reactions live from the end of Init to Post; pointers to
// them (height-tree polygons, scene materials) are valid for that long.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/services/world.h"
#include "foundation/messages/vehiclemessage.h"
#include "world/terrain/flowlist.h"
#include "world/terrain/terraindatafile.h"
#include "world/terrain/surfacestrips.h"
#include "world/terrain/terrainsoundnames.h"

struct VehicleSmokeState;

class SpecialFX : public SpecialFXService, public SurfaceStrips {
 public:
  SpecialFX() : SpecialFXService("SpecialFX") {}

  // Reads the session's terrain data and sets up everything built on it.
  // Without a track scene there is nothing to read (0). 1 when the terrain
  // data file cannot be opened or has no materials, when the scene has no
  // ground faces, or when an AI waypoint has no ground under it: the
  // player is told why and the session must not go on without ground.
  int Init() override;
  // Zeroes the cockpit vibration phases.
  int Restart() override;
  // Per frame, after the cameras; also while a replay plays.
  void Update() override;
  // Frees the ground, the materials and the reactions.
  void Post() override;

  // The terrain data file of the current track: the tracks folder's
  // "terrain.tdf", or the file the season race names with "TerrainDataFile"
  // in the scene's own folder, with its extension swapped for ".tdf". An
  // empty path when that name would point outside the scene's folder.
  std::string GetTerrainDataFilePath() const;
  // Index of the first material (file order) whose names match the scene
  // material's name (up to 63 characters, compared in upper case); -1 if none.
  std::int32_t FindTerrainMaterial(const char* sceneMaterialName) const;
  // Null when index is outside 0..count - 1.
  TerrainMaterial* GetTerrainMaterial(std::int32_t index);
  std::int32_t MaterialCount() const { return static_cast<std::int32_t>(terrain_.materials.size()); }
  std::int32_t ReactionCount() const { return static_cast<std::int32_t>(terrain_.reactions.size()); }
  Reaction* GetReaction(std::int32_t index);
  // Gives every material of the scene engine's global library its terrain
  // material (null when none) as user pointer 0.
  void AttachSceneMaterials();

  // Services by reaction kind, acting on the first reaction of the kind
  // (nothing when there is none).
  void SetReactionAlpha(std::int32_t kind, float opacity);
  void KillReactionParticles(std::int32_t kind);
  // The reaction kind of the wet-line strips, which the weather fades.
  static constexpr std::int32_t kWetLineReaction = 12;
  // Every material on the dry road sounds (17, 34) takes the wet ones (18,
  // 35), or back.
  void SetWetSounds(bool wet);
  // Removes the live particles of every reaction.
  void KillAllParticles() override;
  // Strips laid by kind (the grooves): cleared means the reaction's marks
  // removed; a segment is one mark quad.
  void ClearStrips(std::int32_t kind) override { KillReactionParticles(kind); }
  void AddStripSegment(std::int32_t kind, const StripSegment& segment) override;

  // A car's engine smoke and flames over the four sub-steps of an effects
  // step ending at time (point p, velocity v, the car's slot).
  void EmitVehicleSmoke(VehicleSmokeState& state, float time, const Vector3& p, const Vector3& v,
                        std::int32_t owner);
  // True when the car has white smoke, black smoke or flames to show.
  static bool HasVehicleSmoke(const VehicleSmokeState& state);

  const FlowList& Flow() const { return flow_; }
  const FlowSphere& Sphere() const { return sphere_; }

  // A debris reaction of a car's own (slot), made as the terrain data
  // file's debris is; null when the track has none or its particles cannot
  // be made. The owner destroys it.
  std::unique_ptr<Reaction> MakeCarDebris(std::int32_t slot);
  // The last reaction of each kind the cars emit themselves; null when none.
  Reaction* sparkReaction = nullptr;
  Reaction* whiteSmokeReaction = nullptr;
  Reaction* blackSmokeReaction = nullptr;
  Reaction* flamesReaction = nullptr;
  Reaction* wallSkidReaction = nullptr;
  // Lays the wall mark of another machine's or the replay's record (class
  // 1, type 9: packed world position, signed direction bytes, strength
  // byte) in white; false when there are no wall marks to lay.
  bool SpawnFromMessage(const VehicleMessage& record);
  // The material under starting-grid place 0; null when there is none.
  TerrainMaterial* startMaterial = nullptr;
  float aiDryGrip = 1.0f;
  float aiWetGrip = 0.8f;
  float aiTireWear = 1.0f;
  float aiFuelMult = 1.0f;
  float playerTireWear = 1.0f;
  float playerFuelMult = 1.0f;
  // How the ground preparation smooths creases (0..2), from the file.
  std::int32_t HATFilterMethod = 0;
  TerrainSoundNames soundNames;
  // Weighted byte sum of the terrain data file; 4294967295 until one is read.
  std::uint32_t terrainChecksum = 4294967295u;
  // Radians; the cockpit view shakes by them.
  std::array<float, 6> vibrationPhases{};

 private:
  // The last or the first reaction of kind; null when none.
  Reaction* LastReaction(std::int32_t kind);
  Reaction* FirstReaction(std::int32_t kind);
  void ReadSeasonRaceStartValues();
  // Makes the reactions' particle systems, with the [LOOSE] search path and
  // archive (and the common ones) open while they look for their files.
  void CreateParticleSystems();

  TerrainDataFile terrain_;
  FlowList flow_;
  FlowSphere sphere_;
};
