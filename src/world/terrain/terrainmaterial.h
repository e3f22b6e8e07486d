#pragma once
// TerrainMaterial: what one kind of track surface does: grip dry and wet,
// rolling resistance, tyre wear, bumps, how cars hit it, its sounds, its
// particle reactions, and how the height tree treats it (sink, legal track,
// filter id). The terrain data file makes one from each [FEEDBACK] block it
// does not exclude.
#include <array>
#include <cstdint>
#include <optional>

#include "foundation/text/string.h"

#include "foundation/math/vector3.h"

class ConfigLine;
class HatPolygon;
class Reaction;
struct WheelEffectState;
class TrackVariables;
struct TerrainSoundNames;

class TerrainMaterial {
 public:
  static constexpr int kMaxReactions = 8;
  // Indexes of soundSlots.
  static constexpr int kRoadSound = 0;
  static constexpr int kSecondSound = 1;
  static constexpr int kCollisionSound = 2;

  // True when one item of the name list is a prefix of the (upper-case)
  // scene material name; an empty list matches nothing.
  bool MatchesName(const char* upperName) const;
  // Applies the material keys of one normalised line, in a fixed order (so
  // WET acts after DRY on the same line). The module-wide sound names go to
  // sounds.
  void ReadKeys(ConfigLine& line, const TrackVariables& variables, TerrainSoundNames& sounds);
  // The number of key's value on the line: a number, "(number)", or the name
  // of a track variable. None when the line has no such key, the variable is
  // unknown (traced) or the number is not finite.
  static std::optional<double> ReadNumber(ConfigLine& line, const char* key, const TrackVariables& variables);
  // Links a reaction; false (and nothing linked) when eight are linked.
  bool AddReaction(Reaction* reaction);

  // One wheel contact's dust, dirt, tyre smoke, spray and splash over the
  // four sub-steps of an effects step ending at time (contact point p,
  // velocity v, the ground polygon under it, the car's slot).
  void EmitWheelReactions(WheelEffectState& state, float time, const Vector3& p, const Vector3& v,
                          const HatPolygon* polygon, std::int32_t owner) const;
  // True when one of the surface's puff or spray reactions would emit.
  bool HasWheelReactions(const WheelEffectState& state) const;
  // Extends this wheel's skid, soft-skid and wet-skid strips to p (with the
  // ground normal n), once the wheel has travelled over 0.1 m from where the
  // previous section ended.
  void LayWheelMarks(WheelEffectState& state, const Vector3& p, const Vector3& n) const;

  String names;  // comma-separated, upper case, no blanks
  float dryGrip = 0.0f;
  float wetLoss = 0.0f;  // wet grip = dryGrip - wetLoss
  float bodyGrip = 1.0f;
  float resistance = 0.0f;
  float wear = 1.0f;
  float bumpAmplitude = 0.0f;  // a quarter of the peak-to-peak height
  float bumpWaveNumber = 62.831852f;
  float spring = 0.0f;
  float damper = 0.0f;
  float collisionFriction = 0.0f;
  bool sparks = false;
  bool scraping = false;
  bool wallSkids = false;
  std::array<std::int32_t, 3> soundSlots{17, 34, 40};
  std::int32_t reactionCount = 0;
  std::array<Reaction*, kMaxReactions> reactions{};
  std::uint8_t filterId = 0;
  bool legal = false;
  double sink = 0.0;
  float topSpeedFactor = 0.009615385f;
};
