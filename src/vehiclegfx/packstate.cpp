// What a car shows that the network carries: wheel effects, brake glows,
// body levels and the effect emitters, packed into 16 little-endian bytes;
// and the emitters thrown into the world.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "foundation/messages/vehiclestatemessage.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/terrain/reaction.h"

namespace {

// A level of 0..1 in steps of 1/scale, rounded half up; values that are no
// numbers count as 0.
std::uint32_t Steps(float level, float scale) {
  // A NaN would pass through clamp, and converting it to an integer is undefined. Infinity also
  // counts as 0, not as full level.
  if (!std::isfinite(level)) return 0;
  return static_cast<std::uint32_t>(std::clamp(level, 0.0f, 1.0f) * scale + 0.5f);
}

void PutWord(PartRecord& record, std::size_t at, std::uint32_t value, std::size_t bytes) {
  for (std::size_t k = 0; k < bytes; ++k) record.bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

}  // namespace

// Refills the member record and returns a copy. With emittersActive set but no amount above zero,
// the mask is written as 0 while byte 7 and the velocity word keep what the record held before.
PartRecord VehicleGraphics::PackState() {
  std::uint32_t wheelBytes = 0;
  std::uint32_t glows = 0;
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    const WheelGraphics& wheel = wheels[w];
    // Eight effect kinds share one packed value: 0 to 7 give 0, 8 to 15 give 1, 16 to 23 give 2,
    // and 24 upwards 3; negative kinds count as 0.
    const std::uint32_t kind = wheel.effectKind >= 24 ? 3u : static_cast<std::uint32_t>(std::max(wheel.effectKind, 0) / 8);
    // Kind 9 with levels 1.0 and 0.5 packs as 1 << 6 | 7 << 3 | 4 = 0x7C.
    const std::uint32_t byte = kind << 6 | Steps(wheel.effectLevels[0], 7.0f) << 3 | Steps(wheel.effectLevels[1], 7.0f);
    // Wheel 0 takes the highest byte of the word, which the little-endian write puts in byte 3 of
    // the record; its glow likewise takes the highest four bits.
    wheelBytes |= byte << (8 * (3 - w));
    glows |= Steps(wheel.glowLevel, 15.0f) << (4 * (3 - w));
  }
  PutWord(packedState, 0, wheelBytes, 4);
  PutWord(packedState, 4, glows, 2);
  packedState.bytes[6] = static_cast<std::uint8_t>(Steps(bodyEffectLevels[2], 7.0f) << 5 |
                                                   Steps(bodyEffectLevels[1], 7.0f) << 2 |
                                                   Steps(bodyEffectLevels[0], 3.0f));
  if (!emittersActive) {
    packedState.bytes[7] = 0;
    PutWord(packedState, 8, 0, 4);
    PutWord(packedState, 12, 0, 4);
    return packedState;
  }
  std::uint32_t active = 0;
  const EffectEmitter* last = nullptr;
  for (std::int32_t n = 0; n < kEmitters; ++n) {
    const EffectEmitter& emitter = emitters[static_cast<std::size_t>(n)];
    if (emitter.amount == 0) continue;
    active |= 1u << n;
    last = &emitter;
  }
  PutWord(packedState, 8, active, 4);
  if (last != nullptr) {
    // One kind, amount and velocity stand for all running emitters, taken from the one with the
    // highest index. An amount of 20 with kind 3 is capped to 0xF3.
    packedState.bytes[7] = static_cast<std::uint8_t>(std::min<int>(last->amount, 15) << 4 | std::min<int>(last->kind, 15));
    PutWord(packedState, 12, VehicleStateMessage::PackVelocity(last->velocity), 4);
  }
  return packedState;
}

// Zeroes only the amounts, as PackState and EmitEffects skip an emitter without one. The early
// return means that code which sets amounts must also set emittersActive, or they stay.
void VehicleGraphics::ClearEffects() {
  if (!emittersActive) return;
  emittersActive = false;
  for (EffectEmitter& emitter : emitters) emitter.amount = 0;
}

// Goes by the amounts alone and does not look at emittersActive. Only the point is taken from the
// car's frame to the world; the velocity is passed on as it stands.
void VehicleGraphics::EmitEffects(Reaction& reaction, const Matrix3& orientation, const Vector3& position,
                                  const HatPolygon* ground) const {
  for (std::int32_t n = 0; n < kEmitters; ++n) {
    const EffectEmitter& emitter = emitters[static_cast<std::size_t>(n)];
    if (emitter.amount == 0) continue;
    Vector3 point = emitter.position;
    // Wheel emitters ignore their own position: they sit at the tyre's stored position, shifted by
    // the graphical offset and lowered by groundOffset.
    if (n >= kFirstWheelEmitter) {
      point = wheels[static_cast<std::size_t>(n - kFirstWheelEmitter)].tyre.position + graphicalOffset;
      point.y -= emitter.groundOffset;
    }
    Vector3 at;
    orientation.TransformPoint(position, point, at);
    // The emitter's kind goes where a reaction takes its spread.
    reaction.Emit(at, static_cast<float>(emitter.amount), emitter.velocity, static_cast<float>(emitter.kind), ground);
  }
}

// Compares with the wheels' rest positions. A tie keeps the lower index, and if no distance
// compares as smaller the result is 0, so it can always index wheels.
std::int32_t VehicleGraphics::NearestWheel(const Vector3& point) const {
  std::int32_t nearest = 0;
  float best = FLT_MAX;
  for (std::int32_t w = 0; w < kWheelCount; ++w) {
    const float squared = (wheels[static_cast<std::size_t>(w)].rest - point).LengthSquared();
    if (squared < best) {
      best = squared;
      nearest = w;
    }
  }
  return nearest;
}
