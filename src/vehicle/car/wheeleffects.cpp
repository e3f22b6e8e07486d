// The effects a car's wheels leave (skid marks, smoke, dust and dirt) on the
// 40 Hz tick, and per frame the drawn wheels set on the ground with the
// car's shadow and, for remote and replayed cars, their surface sounds.
#include <algorithm>
#include <cmath>

#include "app/heightquery.h"
#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/weatherlink.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"
#include "world/heighttree/hatpolygon.h"
#include "world/heighttree/heighttree.h"
#include "world/terrain/reaction.h"
#include "world/terrain/terrainmaterial.h"
#include "world/terrain/trackeffects.h"

namespace {

constexpr float kDustSpeedFloor = 2.0f;
constexpr float kShadowFullBelow = 0.15f;
// One over 0.7: the shadow fades out across 0.7 m and is gone 0.85 m above the ground.
constexpr float kShadowFade = 1.4285713f;
constexpr double kWheelGroundReach = 0.1;
constexpr double kPackedGroundReach = 1.2;
constexpr double kSettleReach = 2.0;
constexpr float kHeightOverGroundSpan = 0.075f;
constexpr float kSevenths = 1.0f / 7.0f;
constexpr std::int32_t kPackedSparkBits = 29;
constexpr std::uint32_t kPackedSparkMask = (1u << kPackedSparkBits) - 1u;
constexpr float kSparkCarryOver = 0.5f;  // of the car's velocity
constexpr float kSparkLift = 3.0f;       // m/s
constexpr float kSparkStrengthScale = 1.0f / 15.0f;
// Half the width of the marks a wheel lays (m): a racing tyre's tread.
constexpr float kMarkHalfWidth = 0.13f;

// A wheel's skid levels from the packed drawn state of a remote or replayed
// car: word 0 holds per wheel a 3-bit soft-skid and a 3-bit skid level.
void UnpackWheelLevels(const std::array<std::uint32_t, 4>& packed, std::size_t w, float& softSkid, float& skid) {
  // Six bits a wheel, soft skid in the lower three. For wheel 1, bits 6 to 11 holding 010111 give
  // a soft skid of 7/7 = 1 and a skid of 2/7.
  const std::uint32_t bits = packed[0] >> (6 * w);
  softSkid = static_cast<float>(bits & 7u) * kSevenths;
  skid = static_cast<float>((bits >> 3) & 7u) * kSevenths;
}

// Word 1: light levels (2, 3 and 3 bits) then four 4-bit brake glows.
void UnpackLights(const std::array<std::uint32_t, 4>& packed, CarDrawState& drawn) {
  // The lights fill bits 0 to 7 and the glows follow from bit 8, so wheel 2 glows by bits 16 to
  // 19. Each level is divided by its largest value to give 0 to 1.
  const std::uint32_t word = packed[1];
  drawn.lightLevels = {static_cast<float>(word & 3u) / 3.0f, static_cast<float>((word >> 2) & 7u) * kSevenths,
                       static_cast<float>((word >> 5) & 7u) * kSevenths};
  for (std::size_t w = 0; w < drawn.brakeGlow.size(); ++w)
    drawn.brakeGlow[w] = static_cast<float>((word >> (8 + 4 * w)) & 15u) / 15.0f;
}

// Callers test the returned polygon, not the height: without a height tree the height is left
// untouched, and with one it is written even when no polygon is found.
const HatPolygon* GroundUnder(const Vector3& point, double reach, const HatPolygon* hint, double& height) {
  if (!Link<HeightTree>::IsRegistered()) return nullptr;
  HeightQuery query;
  query.Init(point.x, point.y, point.z, reach, hint);
  const HatPolygon* polygon = Linked<HeightTree>().FindPolygon(query);
  height = query.resultHeight;
  return polygon;
}

}  // namespace

void Vehicle::UpdateWheelEffects(bool suppress) {
  const std::int32_t kind = ControlKind();
  if (kind < 0 || kind > 3 || !Owner().shown) return;
  VehicleWeather& weather = Linked<VehicleWeather>();
  float wetness = weather.PathWetness();
  // The distance from the waypoint matters only when the path and the ground beside it differ in
  // wetness; otherwise the root and the lookup are spared. Height is left out of the distance.
  if (wetness != weather.OffPathWetness()) {
    const Vector3 offset = ReferencePoint() - cachedWaypointPoint;
    wetness = weather.WetnessAcross(std::sqrt(offset.x * offset.x + offset.z * offset.z));
  }
  // Suppressing stops the particles only. The wheel states below are still brought up to date, and
  // the pending sparks are still used up.
  const bool emit = !suppress && Link<SpecialFX>::IsRegistered();
  const auto now = static_cast<float>(lastUpdateTime);
  // The player's own model raises its wheels' effects itself.
  bool touching = false;
  if (kind == 0) {
    for (const BodyWheelState& wheel : body.wheels) touching = touching || wheel.load > 0.0f;
  } else {
    touching = UpdateDrivenWheelEffects(kind, wetness, emit, now);
  }
  if (kind == 0 || kind == 1) EmitOwnSparks(emit);
  // At most one spray for the whole car, and only if some wheel touches the ground.
  if (emit && wetness > 0.0f && touching) SprayUnderBody(wetness, now);
}

void Vehicle::EmitOwnSparks(bool emit) {
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  for (SparkRecord& record : body.sparks) {
    if (!record.pending) continue;
    // Cleared whether or not effects are emitted, so a spark from a suppressed tick does not
    // appear later.
    record.pending = false;
    Vector3 velocity;
    orientation.Transform(record.point, velocity);
    presentation.TakeCornerSpark(Owner(), record.kind, record.strength, velocity);
  }
  // Called even when no spark was pending, with the emit flag passed on for the presentation to
  // act on.
  presentation.EmitEffects(Owner(), orientation, position, body.wheels[0].groundHint, emit);
}

// Kind 1 works out its skid from the simulated grip and load. The other kinds have their levels
// unpacked from the drawn state and search for the ground themselves. Returns whether some wheel
// touches the ground.
bool Vehicle::UpdateDrivenWheelEffects(std::int32_t kind, float wetness, bool emit, float now) {
  bool touching = false;
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    WheelEffectState& state = effects.wheels[w];
    const BodyWheelState& wheel = body.wheels[w];
    const bool loaded = wheel.load > 0.0f;
    float skid = 0.0f;
    float softSkid = 0.0f;
    Vector3 point;
    orientation.TransformPoint(position, wheels[w].mount, point);
    const HatPolygon* ground = wheel.groundHint;
    if (kind == 1) {
      const float sliding = WheelGripUse(w);
      // From 0.36 upwards, or with no load on the wheel, both levels stay at zero.
      if (loaded && sliding < 0.36f) {
        const WheelSkid levels = SkidLevels(sliding, 1.0);
        skid = static_cast<float>(levels.skid);
        softSkid = static_cast<float>(levels.softSkid);
      }
    } else {
      UnpackWheelLevels(packedGraphics, w, softSkid, skid);
      double height = 0.0;
      // The query point is lifted 1.2 m and its reach is doubled to 2.4 m, so that ground level
      // with the wheel mount lies well within reach and ground somewhat above the mount can still
      // be found.
      ground = GroundUnder(point + Vector3{0.0f, static_cast<float>(kPackedGroundReach), 0.0f},
                           kPackedGroundReach * 2.0, ground, height);
    }
    // Only kind 1 has a load to judge by; for the others a polygon under the wheel counts as
    // contact.
    touching = touching || (kind == 1 ? loaded : ground != nullptr);
    // On a wet track the dry skid levels give way to the wet one, which carries the wetness. This
    // has to follow both ways of finding the levels.
    if (wetness > 0.0f) skid = softSkid = 0.0f;
    state.skidIntensity = state.tireSmokeAmount = skid;
    state.softSkidIntensity = state.dirtAmount = softSkid;
    state.wetSkidIntensity = wetness;
    // The speed above 2 m/s counts: 12 m/s gives 10. A kind 1 wheel in the air raises none.
    state.dustAmount = loaded || kind != 1 ? Speed() - kDustSpeedFloor : 0.0f;
    if (emit && ground != nullptr && ground->material != nullptr)
      ground->material->EmitWheelReactions(state, now, point, worldVelocity, ground, Owner().Id());
  }
  // The lights belong to the car as a whole, so they are unpacked once, outside the wheel loop.
  if (kind != 1) UnpackLights(packedGraphics, drawn);
  if (emit && SpecialFX::HasVehicleSmoke(effects.engine))
    Linked<SpecialFX>().EmitVehicleSmoke(effects.engine, now, ReferencePoint(), worldVelocity, Owner().Id());
  if (emit && kind != 1) EmitPackedSparks();
  return touching;
}

// Each set bit stands for one spark point that the presentation looks up. Called only while
// emitting, which also means the effects service is registered.
void Vehicle::EmitPackedSparks() {
  Reaction* sparks = Linked<SpecialFX>().sparkReaction;
  // The upper three bits of the word are not spark points and are masked off.
  const std::uint32_t bits = packedGraphics[Vehicle::kPackedSparkWord] & kPackedSparkMask;
  if (sparks == nullptr || bits == 0) return;
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  // A car moving at 40 m/s throws its sparks forward at 20 m/s and upward at 3 m/s, plus half of
  // its own vertical speed.
  const Vector3 thrown = worldVelocity * kSparkCarryOver + Vector3{0.0f, kSparkLift, 0.0f};
  for (std::int32_t bit = 0; bit < kPackedSparkBits; ++bit) {
    PackedSpark spark;
    if ((bits & (1u << bit)) == 0 || !presentation.SparkPoint(Owner(), bit, spark)) continue;
    Vector3 at;
    orientation.TransformPoint(position, spark.point, at);
    // The low four bits are the count and the bits above them the strength: 0xA5 gives 5 sparks at
    // 10/15, about 0.67.
    const auto count = static_cast<float>(spark.strengthAndCount & 15u);
    const float strength = static_cast<float>(spark.strengthAndCount >> 4) * kSparkStrengthScale;
    if (count > 0.0f) sparks->Emit(at, count, thrown, strength, nullptr);
  }
}

void Vehicle::SprayUnderBody(float wetness, float now) {
  const Vector3 centre = ReferencePoint();
  double height = 0.0;
  const HatPolygon* ground = GroundUnder(centre + Vector3{0.0f, static_cast<float>(kPackedGroundReach), 0.0f},
                                         kPackedGroundReach * 2.0, body.wheels[0].groundHint, height);
  if (ground == nullptr || ground->material == nullptr) return;
  // Only the spray of the ground's reactions: nothing else is asked of it.
  WheelEffectState& state = effects.underBody;
  // This state is used for spray alone, so the other amounts are zeroed before the material reads
  // them.
  state.dustAmount = state.dirtAmount = state.tireSmokeAmount = 0.0f;
  state.sprayAmount = wetness;
  ground->material->EmitWheelReactions(state, now, centre, worldVelocity, ground, Owner().Id());
}

// Works from the drawn wheel positions, so it has to follow the frame update that sets them. Marks
// are laid for every kind of car, while surface sounds are left to kinds 2 and above.
void Vehicle::UpdateWheelGround() {
  if (!Owner().shown) return;
  const std::int32_t kind = ControlKind();
  float highest = 0.0f;
  const float speed = Speed();
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    const CarDrawState::Wheel& drawnWheel = drawn.wheels[w];
    if (!drawnWheel.drawn) continue;
    double groundHeight = 0.0;
    const Vector3 centre = drawnWheel.position;
    const HatPolygon* ground = GroundUnder(centre, kWheelGroundReach, body.wheels[w].groundHint, groundHeight);
    if (ground == nullptr) continue;
    // The gap between the tyre's lowest point and the ground. The highest gap starts at zero, so a
    // wheel sunk into the ground does not lower it, and one lifted wheel is enough to fade the
    // shadow.
    const float bottom = centre.y - wheels[w].radius - static_cast<float>(groundHeight);
    highest = std::max(highest, bottom);
    if (ground->material == nullptr) continue;
    LayWheelMarks(w, *ground, Vector3{centre.x, static_cast<float>(groundHeight), centre.z});
    if (kind < 2) continue;
    // Remote and replayed cars sound the surfaces their drawn wheels touch.
    const float touch = std::min(1.0f, (static_cast<float>(groundHeight) + wheels[w].radius + 0.05f - centre.y) * 10.0f);
    // Touch is 0.5 for a wheel resting exactly on the ground, 1 when it is sunk by 5 cm and 0 when
    // it is 5 cm clear.
    if (!(touch > 0.0f)) continue;
    const std::int32_t roll = ground->material->soundSlots[TerrainMaterial::kRoadSound];
    // Rolling reaches its full gain at 1 m/s. Comparing with the pending gain lets the loudest
    // wheel set a sound that several wheels share.
    const float rollGain = touch * std::min(speed, 1.0f);
    if (roll >= 0 && roll < soundslot::kCount && rollGain > 0.01f && rollGain > sounds.PendingGain(roll))
      sounds.PlayEventAt(roll, 2, rollGain, 1.0f, centre);
    const std::int32_t bump = ground->material->soundSlots[TerrainMaterial::kSecondSound];
    // The gain stops growing at 32 m/s, where full touch gives 0.5, but the last value passed with
    // the event goes on rising: 1.05 at 64 m/s.
    const float bumpGain = std::min(speed, 32.0f) * touch / 64.0f;
    if (bump >= 0 && bump < soundslot::kCount && bumpGain > 0.01f && bumpGain > sounds.PendingGain(bump))
      sounds.PlayEventAt(bump, 1, bumpGain, speed / 256.0f + 0.8f, centre);
  }
  // A gap of 0.5 m gives 1 - 0.35 * 1.43, about half a shadow.
  drawn.shadow = highest < kShadowFullBelow ? 1.0f : std::max(0.0f, 1.0f - (highest - kShadowFullBelow) * kShadowFade);
}

// The ground must have a material, which the caller has checked. A mark width that is already set
// is kept.
void Vehicle::LayWheelMarks(std::size_t w, const HatPolygon& ground, const Vector3& contact) {
  WheelEffectState& state = effects.wheels[w];
  if (!(state.markHalfWidth > 0.0f)) state.markHalfWidth = kMarkHalfWidth;
  Vector3 normal;
  ground.GetNormal(contact.x, contact.z, normal);
  // Raised a little over the ground so that the marks draw above it.
  const float overlay = Linked<PlayerFileItems>().overlayHeight.value;
  // Raised along the surface normal, not straight up, so the gap is the same on a slope.
  ground.material->LayWheelMarks(state, contact + normal * overlay, normal);
}

// Measures how high the point stands over the ground; with no ground found, the earlier height is
// kept.
void Vehicle::SettleHeightOverGround(const Vector3& point) {
  double groundHeight = 0.0;
  if (GroundUnder(point + Vector3{0.0f, static_cast<float>(kSettleReach), 0.0f}, kSettleReach * 2.0, nullptr,
                  groundHeight) == nullptr)
    return;
  // A measured height may move only 7.5 cm from the reference: with a reference of 0.30 m, a
  // reading of 0.50 m is stored as 0.375 m.
  heightOverGround = std::clamp(point.y - static_cast<float>(groundHeight),
                                referenceHeightOverGround - kHeightOverGroundSpan,
                                referenceHeightOverGround + kHeightOverGroundSpan);
}
