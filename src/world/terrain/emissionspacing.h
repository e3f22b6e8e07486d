#pragma once
// How often wheels and cars emit: spacing in time and distance by the
// "Special FX" level, the four sub-steps of an effects step, the envelope
// speeds that vary puff lifetimes, and the flow owner of a particle.
#include <cstdint>

#include "foundation/math/vector3.h"

struct EmissionPlace;

struct EmissionSpacing {
  float time = 0.0f;              // d, seconds
  float distanceSquared = 0.0f;   // e, square metres
};

EmissionSpacing SpacingForLevel(std::int32_t level);
// The envelope speed after counting one more emission on the counter.
float PuffTimeScale(std::uint8_t& counter);
float SprayTimeScale(std::uint8_t& counter);
// The owner particles get: 104 (flow over every car) when both settings are
// on, the emitting car's slot when one is, -1 (no flow) when neither.
std::int32_t FlowOwner(bool emitterFlow, bool smokeFlow, std::int32_t slot);
// True when the place is due for an emission at time x and point p: more
// than timeFactor x d since the last one, or horizontally further than
// distanceFactor x e (squared).
bool EmissionDue(const EmissionPlace& last, float x, const Vector3& p, const EmissionSpacing& spacing,
                 float timeFactor, float distanceFactor);
// Records an emission at time x and point p.
void MarkEmission(EmissionPlace& last, float x, const Vector3& p);

// The effects step covers 1/40 s in four sub-steps, each this far apart.
constexpr std::int32_t kEmissionSubSteps = 4;
constexpr float kSubStepTime = 0.00625f;
