// Where a car throws sparks: scrapes at its body's feeler points, the
// underbody's corners touching the ground and, for a car run elsewhere, the
// fixed points its record's spark bits name.
#include <algorithm>
#include <cmath>

#include "vehiclegfx/vehiclegraphics.h"

namespace {

// Sparks from a scrape rise off the body.
constexpr float kScrapeLift = 3.0f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::uint8_t AmountByte(float value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

}  // namespace

void VehicleGraphics::MarkBody(std::int32_t feeler, std::int32_t kind, float strength, const Vector3& point) {
  if (feeler < 0 || feeler >= kFeelerEmitters || !Finite(point)) return;
  EffectEmitter& emitter = emitters[static_cast<std::size_t>(feeler)];
  emitter.amount = AmountByte(strength);
  emitter.kind = static_cast<std::uint8_t>(std::clamp(kind, 0, 255));
  emitter.position = point;
  emitter.velocity = {0.0f, kScrapeLift, 0.0f};
  emittersActive = emittersActive || emitter.amount > 0;
}

void VehicleGraphics::TakeCornerSpark(std::int32_t kind, std::uint8_t strength, const Vector3& velocity) {
  if (kind < 0 || kind >= kCornerEmitters || !Finite(velocity)) return;
  const std::int32_t n = kFirstCornerEmitter + kind;
  EffectEmitter& emitter = emitters[static_cast<std::size_t>(n)];
  SparkPoint(n, emitter.position);
  // The spread of an underbody burst.
  constexpr std::uint8_t kCornerSpread = 10;
  emitter.amount = strength;
  emitter.kind = kCornerSpread;
  emitter.velocity = velocity;
  emittersActive = emittersActive || strength > 0;
}

void VehicleGraphics::ThrowEffects(Reaction* reaction, const Matrix3& orientation, const Vector3& position,
                                   const HatPolygon* ground) {
  if (!emittersActive) return;
  if (reaction != nullptr) EmitEffects(*reaction, orientation, position, ground);
  ClearEffects();
}

bool VehicleGraphics::SparkPoint(std::int32_t bit, Vector3& point) const {
  if (bit >= 0 && bit < kFeelerEmitters) {
    if (static_cast<std::size_t>(bit) >= bodyPoints.size()) return false;
    point = bodyPoints[static_cast<std::size_t>(bit)] + graphicalOffset;
    return true;
  }
  if (bit >= kFirstCornerEmitter && bit < kFirstCornerEmitter + kCornerEmitters) {
    // The collision body's reach: forward is -z, left +x.
    const std::int32_t corner = bit - kFirstCornerEmitter;
    const float x = corner % 2 == 0 ? bodyExtents.left : -bodyExtents.right;
    const float z = corner < 2 ? -bodyExtents.front : bodyExtents.rear;
    point = Vector3{x, carMin.y, z} + graphicalOffset;
    return true;
  }
  if (bit >= kFirstWheelEmitter && bit < kEmitters) {
    const WheelGraphics& wheel = wheels[static_cast<std::size_t>(bit - kFirstWheelEmitter)];
    point = wheel.tyre.position + graphicalOffset;
    point.y -= emitters[static_cast<std::size_t>(bit)].groundOffset;
    return true;
  }
  return false;
}
