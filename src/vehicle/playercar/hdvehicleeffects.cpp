// The player car's effects, once an effects step: how hard each tyre skids
// and what its surface throws up, the engine's smoke when it is failing or
// its oil is too hot, and sparks where the undertray scrapes the ground.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/playercar/careffectrecord.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"
#include "world/heighttree/hatpolygon.h"
#include "world/terrain/reaction.h"
#include "world/terrain/terrainmaterial.h"
#include "world/terrain/trackeffects.h"

namespace {

// Turns the state left by the physics step into effect amounts in the car's record, and into
// particles when SpecialFX is there to take them. The wheels come first, then the engine smoke,
// then the sparks. Amounts are written in a replay too, while anything emitted is held back by one
// flag. The sparks rely on the contact heights and ground polygons that ApplyGroundContacts
// stored, so that pass has to run before this one.
constexpr double kDustSpeedFloor = 2.0;        // m/s
constexpr double kSparkSpeedSquared = 25.0;    // (m/s)^2
constexpr float kSparkCount = 15.0f;
constexpr float kSparkSpread = 1.0f;
constexpr double kSparkLift = 3.0;             // m/s

Vector3 ToFloat(const Vector3d& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// The smoke levels of a failing engine: failures that are not positive show
// in proportion to the load (load is -1..0).
void ShowFailures(const std::array<double, 3>& levels, double load, VehicleSmokeState& smoke) {
  // A level of -0.8 at load -0.5 shows 0.4, while a level of 0.8 shows 0.8 at any load.
  const auto shown = [load](double level) { return static_cast<float>(level > 0.0 ? level : level * load); };
  smoke.white.amount = shown(levels[0]);
  smoke.black.amount = shown(levels[1]);
  smoke.flames.amount = shown(levels[2]);
}

}  // namespace

// Low grip usage means strong skidding: usage 0.04 gives g = 0.8, so skid is about 0.67 and
// softSkid 0.8. Both reach 1 at g = 0.9, but softSkid starts earlier.
WheelSkid SkidLevels(double gripUsage, double maxFriction) {
  WheelSkid out;
  // Written as a negation so that NaN also ends here, with the default levels.
  if (!(maxFriction > 0.0)) return out;
  const double g = 1.0 - std::sqrt(std::max(gripUsage, 0.0));
  if (g > 0.6) out.skid = std::min(1.0, (g - 0.6) * 3.333334);
  if (g > 0.4) out.softSkid = std::min(1.0, (g - 0.4) * 2.0000002);
  return out;
}

void HDVehicle::EmitWheelEffects(CarEffectRecord& effects, bool replay) {
  if (chassis == nullptr) return;
  const RigidBody& body = *chassis;
  const std::int32_t slot = owner != nullptr ? owner->Owner().Id() : -1;
  const float now = static_cast<float>(time);
  const double speed = body.velocity.Length();
  const bool emit = !replay && Link<SpecialFX>::IsRegistered();
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const HDWheel& w = wheels[i];
    WheelEffectState& state = effects.wheels[i];
    const bool loaded = w.load > 0.0 && w.wheelBody != nullptr && w.detached == 0;
    const WheelSkid skid = loaded ? SkidLevels(w.gripUsage, w.maxFriction) : WheelSkid{};
    state.skidIntensity = state.tireSmokeAmount = static_cast<float>(skid.skid);
    state.softSkidIntensity = state.dirtAmount = static_cast<float>(skid.softSkid);
    state.dustAmount = loaded ? static_cast<float>(speed - kDustSpeedFloor) : 0.0f;
    // The amounts above are already written, so a wheel skipped here still shows its levels.
    if (!loaded || !emit || w.groundHint == nullptr || w.groundHint->material == nullptr) continue;
    w.groundHint->material->EmitWheelReactions(state, now, ToFloat(w.wheelBody->position),
                                               ToFloat(w.wheelBody->velocity), w.groundHint, slot);
  }
  // Engine smoke.
  VehicleSmokeState& smoke = effects.engine;
  const std::array<double, 3>& levels = engine.failureLevels;
  const bool hotOil = oilTemperature > engine.oilSmokeThreshold;
  if (levels[0] != 0.0 || levels[1] != 0.0 || levels[2] != 0.0 || hotOil) {
    const double ratio = engine.revLimit > 0.0 ? engineSpeed / engine.revLimit : 0.0;
    // A ratio of 0.8 at half throttle gives load -0.4, the sign ShowFailures expects.
    const double load = std::clamp(-ratio * controls.throttle, -1.0, 0.0);
    ShowFailures(levels, load, smoke);
    if (hotOil) {
      // Oil 4 degrees over the threshold gives a random part of up to 0.2, and load -0.5 adds 0.1;
      // the random part's limit stops growing at 6 degrees.
      const double puff = static_cast<double>(randomSource.NextUnit()) *
                              std::min(0.3, (oilTemperature - engine.oilSmokeThreshold) * 0.05) -
                          0.2 * load;
      smoke.white.amount = std::max(smoke.white.amount, static_cast<float>(puff));
    }
    if (emit)
      Linked<SpecialFX>().EmitVehicleSmoke(smoke, now, ToFloat(ReferencePoint()), ToFloat(body.velocity), slot);
  } else {
    // The record belongs to the caller, so amounts from an earlier call have to be cleared.
    smoke.white.amount = smoke.black.amount = smoke.flames.amount = 0.0f;
  }
  // Sparks where the undertray is below a surface that sparks.
  Reaction* sparks = emit ? Linked<SpecialFX>().sparkReaction : nullptr;
  if (sparks == nullptr) return;
  // A negative count is raised to 0 before the cast, which would otherwise make it huge.
  const std::size_t points = std::min({static_cast<std::size_t>(std::max(step.contactCount, 0)), step.contactHints.size(),
                                       contactPoints.size()});
  for (std::size_t i = 0; i < points; ++i) {
    const HatPolygon* ground = step.contactHints[i];
    if (!(contactHeights[i] < 0.0) || ground == nullptr || ground->material == nullptr || !ground->material->sparks)
      continue;
    const Vector3d r = body.orientation.Transform(contactPoints[i]);
    const Vector3d v = body.velocity + Cross(body.angularVelocity, r);
    if (!(v.LengthSquared() > kSparkSpeedSquared)) continue;
    sparks->Emit(ToFloat(body.position + r), kSparkCount, ToFloat(v * 0.5 + Vector3d{0.0, kSparkLift, 0.0}),
                 kSparkSpread, ground);
  }
}
