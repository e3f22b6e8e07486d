// What a wheel raises from the surface it runs on: puffs of dust, dirt and
// tyre smoke, spray and splash, and its mark strips.
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/math/roundtoeven.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/terrain/effectsrandom.h"
#include "world/terrain/effectstime.h"
#include "world/terrain/emissionspacing.h"
#include "world/terrain/reaction.h"
#include "world/terrain/terrainmaterial.h"
#include "world/terrain/wheeleffectstate.h"

namespace {

constexpr float kPuffSpread = 0.25f;
// Dust passes these two to EmissionDue, where dirt and tyre smoke pass 1.
constexpr float kDustTimeFactor = 3.0f;
constexpr float kDustDistanceFactor = 9.0f;
// Squared so that LayWheelMarks needs no square root for a wheel that has hardly moved.
constexpr float kMarkStepSquared = 0.010000001f;  // about 0.1 m
constexpr float kStripBreakSquared = 400.0f;       // 20 m
constexpr std::uint32_t kNoMark = 0x00FFFFFFu;

Vector3 SpreadPosition(const Vector3& p, float spread) {
  const float dx = spread * EffectsSigned();
  const float dz = spread * EffectsSigned();
  return {p.x + dx, p.y, p.z + dz};
}

// White with the alpha in the top byte: 127 gives 0x7FFFFFFF. Zero, negative and NaN alphas all
// give kNoMark, and 255 is the ceiling that keeps the shift within one byte.
std::uint32_t MarkColour(float alpha) {
  const float a = alpha > 0.0f ? std::min(RoundToEven(alpha), 255.0f) : 0.0f;
  return (static_cast<std::uint32_t>(a) << 24) | kNoMark;
}

// One strip quad from the last section to the new one, unless both ends are
// clear; the new end's colour is remembered either way.
void LayStrip(Reaction& reaction, StripSection from, StripSection to, std::uint32_t& lastColour,
              std::uint32_t newColour) {
  // Both sections are copies, so the colours set here stay out of the wheel's state. A quad with
  // one clear end is still laid, which is how a mark fades in and out.
  from.colour = lastColour;
  to.colour = newColour;
  if (from.colour != kNoMark || to.colour != kNoMark) reaction.AddStripSegment(from, to);
}

}  // namespace

// Uses the same amount tests as EmitWheelReactions but not its spacing, so true does not promise a
// puff on the next call. Mark strips do not count, and splash needs no amount.
bool TerrainMaterial::HasWheelReactions(const WheelEffectState& state) const {
  for (std::int32_t r = 0; r < reactionCount; ++r) {
    switch (reactions[static_cast<std::size_t>(r)]->kind) {
      case Reaction::kDust:
        if (state.dustAmount > 0.0f) return true;
        break;
      case Reaction::kDirt:
        if (state.dirtAmount != 0.0f) return true;
        break;
      case Reaction::kTireSmoke:
        if (state.tireSmokeAmount != 0.0f) return true;
        break;
      case Reaction::kSpray:
        if (state.sprayAmount != 0.0f) return true;
        break;
      case Reaction::kSplash:
        return true;
      default:
        break;
    }
  }
  return false;
}

void TerrainMaterial::EmitWheelReactions(WheelEffectState& state, float time, const Vector3& p, const Vector3& v,
                                         const HatPolygon* polygon, std::int32_t owner) const {
  const EffectsTime clock = CurrentEffectsTime();
  // Leaving here also keeps the counters and last places as they were.
  if (clock.replaying && !clock.forward) return;
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  const EmissionSpacing spacing = SpacingForLevel(settings.specialFX.value);
  const std::int32_t puffOwner = FlowOwner(settings.tireEmitterFlow.value != 0, settings.smokeFlow.value != 0, owner);

  for (std::int32_t k = 0; k < kEmissionSubSteps; ++k) {
    // Sub-steps run from the oldest to the present: m is negative at first and 0 at the last one,
    // where the place is p and the time is the caller's. Earlier places are reckoned back along v.
    const float m = static_cast<float>(k - (kEmissionSubSteps - 1)) * kSubStepTime;
    const Vector3 at = p + v * m;
    const float x = time + m;
    const auto puff = [&](Reaction& reaction, EmissionPlace& last, std::uint8_t& counter, float intensity) {
      // The emission is marked at the unspread place, so the random offset does not disturb the
      // spacing of the next puff.
      MarkEmission(last, x, at);
      const Vector3 position = SpreadPosition(at, kPuffSpread);
      const float timeScale = PuffTimeScale(counter);
      reaction.EmitPuff(x, position, v * 0.1f, intensity, polygon, 1, puffOwner, timeScale);
    };
    for (std::int32_t r = 0; r < reactionCount; ++r) {
      Reaction& reaction = *reactions[static_cast<std::size_t>(r)];
      switch (reaction.kind) {
        case Reaction::kDust:
          if (state.dustAmount > 0.0f &&
              EmissionDue(state.lastDust, x, at, spacing, kDustTimeFactor, kDustDistanceFactor)) {
            // The amount is a speed here, so topSpeedFactor scales it and the result is capped at
            // 1.
            puff(reaction, state.lastDust, state.dustCounter, std::min(state.dustAmount * topSpeedFactor, 1.0f));
          }
          break;
        case Reaction::kDirt:
          if (state.dirtAmount != 0.0f && EmissionDue(state.lastDirt, x, at, spacing, 1.0f, 1.0f)) {
            puff(reaction, state.lastDirt, state.dirtCounter, state.dirtAmount);
          }
          break;
        case Reaction::kTireSmoke:
          if (state.tireSmokeAmount != 0.0f && EmissionDue(state.lastTireSmoke, x, at, spacing, 1.0f, 1.0f)) {
            puff(reaction, state.lastTireSmoke, state.tireSmokeCounter, state.tireSmokeAmount);
          }
          break;
        case Reaction::kSpray:
        case Reaction::kSplash:
          // Spray and splash come once per call, at the wheel's present place, without a spacing
          // test. They take the full velocity and the caller's owner, not puffOwner. Splash goes
          // out even when sprayAmount is 0.
          if (k == kEmissionSubSteps - 1 && (reaction.kind == Reaction::kSplash || state.sprayAmount != 0.0f)) {
            const Vector3 position = SpreadPosition(at, kPuffSpread);
            const float timeScale = SprayTimeScale(state.sprayCounter);
            reaction.EmitSpray(x, position, v, state.sprayAmount, polygon, owner, timeScale);
          }
          break;
        default:
          break;
      }
    }
  }
}

void TerrainMaterial::LayWheelMarks(WheelEffectState& state, const Vector3& p, const Vector3& n) const {
  const Vector3 d = p - state.lastSection.centre;
  const float moved2 = d.LengthSquared();
  // The last section stays as it is on a short move, so small moves add up: steps of 0.04 m in a
  // straight line lay a quad on the third, at 0.12 m. The negated test also turns away NaN, and no
  // zero length reaches the division below.
  if (!(moved2 > kMarkStepSquared)) return;
  StripSection next;
  next.centre = p;
  Vector3 across;
  CrossProduct(n, d, across);
  // With a unit normal square to the movement, the cross product is as long as the movement, so
  // dividing by that length leaves markHalfWidth: 0.5 m moved and a half width of 0.1 give a
  // factor of 0.2.
  next.half = across * (state.markHalfWidth / std::sqrt(moved2));
  next.colour = kNoMark;
  std::uint32_t skid = kNoMark, softSkid = kNoMark, wetSkid = kNoMark;
  const EffectsTime clock = CurrentEffectsTime();
  // A jump of 20 m or more lays nothing, yet the new section is stored below with clear colours,
  // so the next strip starts from there.
  if (moved2 < kStripBreakSquared && (!clock.replaying || clock.forward)) {
    for (std::int32_t r = 0; r < reactionCount; ++r) {
      Reaction& reaction = *reactions[static_cast<std::size_t>(r)];
      switch (reaction.kind) {
        case Reaction::kSkid:
          // New colours wait in locals until the loop ends, so a second reaction of the same kind
          // still starts from the old colour.
          skid = MarkColour(254.0f * state.skidIntensity);
          LayStrip(reaction, state.lastSection, next, state.lastSkidColour, skid);
          break;
        case Reaction::kSoftSkid:
          softSkid = MarkColour(254.0f * state.softSkidIntensity);
          LayStrip(reaction, state.lastSection, next, state.lastSoftSkidColour, softSkid);
          break;
        case Reaction::kWetSkid:
          // A quarter of the factor used for the other two kinds, so wet marks stay much fainter.
          wetSkid = MarkColour(63.5f * state.wetSkidIntensity);
          LayStrip(reaction, state.lastSection, next, state.lastWetSkidColour, wetSkid);
          break;
        default:
          break;
      }
    }
  }
  // Kinds this material lacks are stored as clear, so their strips fade in afresh when the wheel
  // returns to a surface that has them.
  state.lastSection = next;
  state.lastSkidColour = skid;
  state.lastSoftSkidColour = softSkid;
  state.lastWetSkidColour = wetSkid;
}
