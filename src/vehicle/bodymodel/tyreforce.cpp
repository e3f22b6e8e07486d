// The body model's tyre forces: the four wheels' slip forces worked out side
// by side, each wheel's arithmetic exactly as it would be on its own.
#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/math/float4.h"
#include "vehicle/car/vehicle.h"

namespace {

constexpr float kPinReachSquared = 0.005625f;
constexpr float kPinStiffness = 40000.0f;
constexpr float kPinDamping = 3000.0f;
constexpr float kSlowest = 13.0f;
constexpr float kLeastSliding = 0.0001f;

float GripCubic(const BodyWheelParameters& wp, float e) {
  const std::array<float, 4>& k = wp.gripCubic;
  return e * (e * (e * k[3] + k[2]) + k[1]) + k[0];
}

// A peak-slip line of each wheel, one lane per wheel.
struct PeakSlipLanes {
  std::array<float, 4> a{};
  std::array<float, 4> slope{};
  std::array<float, 4> load{};

  void Set(std::size_t w, const PeakSlipValues& line) {
    a[w] = line.a;
    slope[w] = line.slope;
    load[w] = line.load;
  }
  // The line at stiffness load n: a + slope x min(n, load).
  Float4 At(Float4 n) const { return Float4::Load(a) + Float4::Load(slope) * Min(n, Float4::Load(load)); }
};

// What the slip forces need of each wheel, one lane per wheel.
struct SlipInputs {
  std::array<float, 4> slip{};       // s: longitudinal slip speed
  std::array<float, 4> lateral{};    // lateral speed of the contact
  std::array<float, 4> forward{};    // longitudinal speed of the contact
  std::array<float, 4> grip{};
  std::array<float, 4> load{};
  std::array<float, 4> speedStiffness{};
  PeakSlipLanes peak;
  PeakSlipLanes meanPeak;
  std::array<float, 4> shape{};
  std::array<float, 4> brakeTorque{};
  std::array<float, 4> driveTorque{};
  std::array<float, 4> spin{};
  std::array<float, 4> radius{};
  std::array<float, 4> inverseInertia{};
};

struct SlipOutputs {
  std::array<float, 4> slipSpeed{};
  std::array<float, 4> forceRatio{};
  std::array<float, 4> sliding{};
  std::array<float, 4> inverseSliding{};
  std::array<float, 4> brakeTorque{};
  std::array<float, 4> fx{};
  std::array<float, 4> fy{};
  std::array<float, 4> drag{};
};

// The sliding tyre's forces from its slip, with the grip's shape, the
// cut that keeps a wheel from spinning through zero slip in one step, and
// the drag of the lateral slip. Lanes of wheels that do not slide compute
// values nobody reads.
SlipOutputs SlipForces(const SlipInputs& in, float dt) {
  const Float4 zero(0.0f);
  const Float4 one(1.0f);
  const Float4 s = Float4::Load(in.slip);
  const Float4 vLat = Float4::Load(in.lateral);
  const Float4 vLong = Float4::Load(in.forward);
  const Float4 grip = Float4::Load(in.grip);
  const Float4 radius = Float4::Load(in.radius);

  SlipOutputs out;
  Sqrt(s * s + vLat * vLat).Store(out.slipSpeed);
  const Float4 ground = Sqrt(vLat * vLat + vLong * vLong);
  const Float4 stiffnessLoad = ground * Float4::Load(in.speedStiffness) + Float4::Load(in.load);
  const Float4 peak = in.peak.At(stiffnessLoad);
  const Float4 l = Select(peak > zero, one / peak, zero);
  const Float4 c = Max(ground, Float4(kSlowest));
  const Float4 k = -grip * l / c;
  Float4 fy = vLat * k;
  Float4 fx = s * k;
  const Float4 r = Select(grip > zero, Sqrt(fx * fx + fy * fy) / grip, zero);
  r.Store(out.forceRatio);

  // Beyond the grip the force is scaled back onto it; within it the shape
  // curve applies.
  const Mask4 over = r > one;
  const Float4 R = Float4::Load(in.shape);
  const Float4 shape = R + (Float4(3.0f) - Float4(2.0f) * R) * r + (R - Float4(2.0f)) * r * r;
  fx = Select(over, fx / r, fx * shape);
  fy = Select(over, fy / r, fy * shape);
  const Float4 sliding = Select(over, Max(one / r, Float4(kLeastSliding)), Max(r, Float4(kLeastSliding)));
  sliding.Store(out.sliding);
  const Float4 brake = Float4::Load(in.brakeTorque);
  const Float4 brakeNow = Select(over, brake * (Float4(0.75f) / r + Float4(0.25f)), brake);
  brakeNow.Store(out.brakeTorque);
  (one / sliding).Store(out.inverseSliding);
  (fy * (one - in.meanPeak.At(stiffnessLoad) * l) * (vLat / c)).Store(out.drag);

  Float4 d = Float4::Load(in.driveTorque) - fx * radius;
  d = d + Select(Float4::Load(in.spin) > zero, -brakeNow, brakeNow);
  const Float4 change = Float4(2.0f) * d * radius * Float4(dt) * Float4::Load(in.inverseInertia);
  const Mask4 cuts = (s * (s - change) < zero) & (change != zero) & (radius > zero);
  const Float4 cut = Abs((s - change) / (change * radius) * d);
  const Float4 cutForward = Select(fx > zero, Max(fx - cut, zero), Min(fx + cut, zero));
  Select(cuts, cutForward, fx).Store(out.fx);
  fy.Store(out.fy);
  return out;
}

}  // namespace

static_assert(Vehicle::kWheelCount == 4, "the tyre forces work one lane per wheel");

void Vehicle::TyreForce(float q, float dt) {
  std::array<Vector3, 4> along;
  std::array<Vector3, 4> across;
  std::array<bool, 4> loaded{};
  std::array<bool, 4> slides{};
  SlipInputs in;
  for (std::size_t w = 0; w < 4; ++w) {
    const BodyWheelParameters& wp = body.params.wheels[w];
    BodyWheelState& state = body.wheels[w];
    const Wheel& wheel = wheels[w];
    const Vector3& n = state.groundNormal;

    along[w] = {wheel.steerSin, 0.0f, wheel.steerCos};
    across[w] = {wheel.steerCos, 0.0f, -wheel.steerSin};
    if (n.y <= 0.995f) {
      const Vector3 heading = along[w];
      across[w].Cross(n, heading);
      across[w].NormaliseSafe();
      along[w].Cross(across[w], n);
    }
    const Vector3 pointVelocity = PointVelocityLocal(wheel.mount);
    const float vLong = pointVelocity.Dot(along[w]);
    const float vLat = pointVelocity.Dot(across[w]);
    const float s = vLong - wheel.spin * wheel.radius;

    state.brakeTorque += wp.rollingResistance * state.load;
    if (!(state.load > 0.0f)) {
      state.longForce = state.latForce = state.slipSpeed = state.sliding = state.forceRatio = 0.0f;
      state.inverseSliding = 1.0f;
      state.appliedForce = {};
      state.pinned = false;
      continue;
    }
    loaded[w] = true;
    const float e = std::min(state.load, wp.loadCap);
    const float grip = state.load * (GripCubic(wp, e) * state.surfaceGrip * state.tyreGrip * q);

    // A wheel standing still holds its contact point like a stiff spring
    // while that takes no more than its grip.
    const float dx = state.pinnedX - state.contact.x;
    const float dz = state.pinnedZ - state.contact.z;
    if (wheel.spin == 0.0f && state.pinned && dx * dx + dz * dz < kPinReachSquared) {
      Vector3 offset;
      orientation.TransformTransposed({dx, 0.0f, dz}, offset);
      const float holdLong = kPinStiffness * offset.Dot(along[w]) - kPinDamping * vLong;
      const float holdLat = kPinStiffness * offset.Dot(across[w]) - kPinDamping * vLat;
      if (holdLong * holdLong + holdLat * holdLat <= grip * grip) {
        state.longForce = holdLong;
        state.latForce = holdLat;
        state.forceRatio = grip > 0.0f ? std::sqrt(holdLong * holdLong + holdLat * holdLat) / grip : 0.0f;
        state.sliding = 0.0f;
        state.inverseSliding = 1.0f / 0.0001f;
        continue;
      }
    }
    state.pinnedX = state.contact.x;
    state.pinnedZ = state.contact.z;
    state.pinned = true;
    slides[w] = true;
    in.slip[w] = s;
    in.lateral[w] = vLat;
    in.forward[w] = vLong;
    in.grip[w] = grip;
    in.load[w] = state.load;
    in.speedStiffness[w] = wp.speedStiffness;
    in.peak.Set(w, wp.aiPeakSlip);
    in.meanPeak.Set(w, wp.meanPeakSlip);
    in.shape[w] = wp.shape;
    in.brakeTorque[w] = state.brakeTorque;
    in.driveTorque[w] = state.driveTorque;
    in.spin[w] = wheel.spin;
    in.radius[w] = wheel.radius;
    in.inverseInertia[w] = state.inverseInertia;
  }
  const SlipOutputs out = SlipForces(in, dt);

  // The forces go on the body wheel by wheel, in wheel order.
  for (std::size_t w = 0; w < 4; ++w) {
    if (!loaded[w]) continue;
    BodyWheelState& state = body.wheels[w];
    const Wheel& wheel = wheels[w];
    float drag = 0.0f;
    if (slides[w]) {
      state.slipSpeed = out.slipSpeed[w];
      state.forceRatio = out.forceRatio[w];
      state.sliding = out.sliding[w];
      state.inverseSliding = out.inverseSliding[w];
      state.brakeTorque = out.brakeTorque[w];
      state.longForce = out.fx[w];
      state.latForce = out.fy[w];
      drag = out.drag[w];
    }
    const float fx = state.longForce;
    const float fy = state.latForce;
    state.driveTorque -= fx * wheel.radius;
    state.appliedForce = along[w] * (fx + drag) + across[w] * fy;
    const float drop = wheel.radius - state.compression + wheel.staticOffset;
    AddForceAtPoint(state.appliedForce, wheel.mount - Vector3{0.0f, drop, 0.0f});
  }
}
