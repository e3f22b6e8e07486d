/*
 * Turns the vehicle records of one car into a state for any requested time. Decode checks incoming
 * records and stores the newest in `after`, while KeepLatest picks from a series the pair that
 * brackets a time; Interpolate then blends `before` and `after`, and Correct instead carries a
 * single record forward or back along its motion and the track's path. Full-state results of
 * Interpolate go through ClampCarStateToGround, which keeps the car above the terrain. An empty
 * record is recognised by its placeholder time, so Reset has to run before the pair is used, as
 * the constructor sees to.
 */
#include "app/carstate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/carstateworld.h"
#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "foundation/base/link.h"
#include "foundation/base/precisionguard.h"
#include "foundation/math/linearsolver.h"
#include "foundation/math/matrix3.h"
#include "foundation/math/quaternion.h"
#include "foundation/messages/vehiclestatemessage.h"

using VSM = VehicleStateMessage;

namespace {

constexpr float kRecordWindow = 5.0f;     // seconds: older records of a session are stale
constexpr float kJumpMargin = 25.0f;      // m/s above the records' speeds that counts as a jump
constexpr float kSlotTimeWindow = 0.5f;   // seconds between a record and its slot's state
constexpr float kUnlimitedWidth = 27.0f;  // a track side this wide or wider has no edge
constexpr double kQueryMaxAbove = 4.0;  // how far above a car the ground may lie
constexpr double kQueryBest = 1e37;     // no best distance yet
constexpr int kMaxPathSteps = 4096;  // a bound on walking a malformed path
constexpr float kNoPosition = 1e18f;

void ClearRecord(VehicleMessage& record, float time) {
  record = VehicleMessage{};
  record.time = time;
}

// The weight of a falling linearly from 1 to 0 over `span` seconds,
// integrated over dt: a time that stops growing after span / 2.
float SmoothedTime(float dt, float span) {
  // Multiplying by the absolute value keeps the sign, so looking back mirrors looking ahead. With
  // span 0.4, dt 0.2 gives 0.2 - 0.04 / 0.8 = 0.15 and dt -0.2 gives -0.15; at dt 0.4 the result
  // is 0.2, which joins the constant branch without a step.
  if (std::fabs(dt) < span) return dt - dt * std::fabs(dt) / (2.0f * span);
  return dt < 0.0f ? -span * 0.5f : span * 0.5f;
}

// The rotation vector of a rotation matrix, the shorter way round.
Vector3 RotationVectorOf(const Matrix3& m) {
  Quaternion q;
  Quaternion::FromMatrix(m, q);
  // A quaternion and its negative are the same rotation, and a negative w stands for more than
  // half a turn. Flipping the signs turns 270 degrees one way into 90 degrees the other.
  if (q.w < 0.0f) q = {-q.w, -q.x, -q.y, -q.z};
  Vector3 r;
  q.ToRotationVector(r);
  return r;
}

// The transpose of a rotation is its inverse, so this is the rotation that leads from b to a, in
// world axes.
Matrix3 ProductWithTranspose(const Matrix3& a, const Matrix3& b) {
  Matrix3 product;
  product.Multiply(a, b.Transposed());
  return product;
}

// A full state whose pose a car can take.
bool HasFinitePose(const VehicleMessage& record) {
  return IsFinite(VSM::GetPosition(record)) && IsFinite(VSM::GetOrientation(record));
}

Vector3 ReadAngular128(const VehicleMessage& record) {
  const std::size_t at = VSM::kMotionAngularVelocity;
  return UnpackVector128({record.ReadI16(at), record.ReadI16(at + 2), record.ReadI16(at + 4)});
}

void WriteAngular128(VehicleMessage& record, const Vector3& w) {
  const std::size_t at = VSM::kMotionAngularVelocity;
  const auto packed = PackVector128(w);
  for (std::size_t i = 0; i < 3; ++i) record.WriteI16(at + 2 * i, packed[i]);
}

Matrix3 MotionOrientation(const VehicleMessage& record) {
  Matrix3 m;
  VSM::UnpackOrientation(record.ReadU32(VSM::kMotionOrientation)).ToMatrix(m);
  return m;
}

// The blend of two motion records (neither empty) at t.
void InterpolateMotion(float t, const VehicleMessage& b, const VehicleMessage& a, VehicleMessage& out) {
  // Fields that are not blended below keep b's values. The result is built in a local and handed
  // over last, so out may be the same object as a or b.
  VehicleMessage result;
  CopyMessage(result, b);
  result.time = t;
  result.SetSessionType(game.sessionType);
  Linked<CarStateWorld>().StampMessage(result);

  const float dt = a.time - b.time;
  // Records with equal times give e = 0, which selects b and avoids a division by zero.
  float e = dt != 0.0f ? (t - b.time) / dt : 0.0f;
  e = std::isnan(e) ? 0.0f : std::clamp(e, 0.0f, 1.0f);
  const float f = 1.0f - e;

  const Vector3 pb = VSM::UnpackWorldPosition(VSM::GetPackedPosition(b, VSM::kMotionPosition));
  const Vector3 pa = VSM::UnpackWorldPosition(VSM::GetPackedPosition(a, VSM::kMotionPosition));
  VSM::SetPackedPosition(result, VSM::kMotionPosition, VSM::PackWorldPosition(pb * f + pa * e));

  // Predict the interval's rotation from the average angular velocity, then
  // blend the leftover difference to a's orientation in body coordinates.
  const Vector3 wb = ReadAngular128(b);
  const Vector3 wa = ReadAngular128(a);
  const Matrix3 mb = MotionOrientation(b);
  const Matrix3 ma = MotionOrientation(a);
  Matrix3 predicted = mb;
  predicted.RotateWorld((wb + wa) * (dt * 0.5f));
  Matrix3 remaining;
  // What remains once the predicted turn is undone. Adding the share e of it below makes the
  // orientation meet a's at e = 1, so the car does not snap when the next interval begins.
  remaining.Multiply(predicted.Transposed(), ma);
  const Vector3 c = RotationVectorOf(remaining);
  Matrix3 turned = mb;
  // The angular velocity is taken to change evenly, so its mean from b to t is wb plus half of the
  // change so far. For rates 1 and 3 rad/s over 1 s, e = 0.5 gives a mean of 1.5 over 0.5 s, a
  // turn of 0.75 rad; e = 1 gives the mean of 2 used in the prediction.
  turned.RotateWorld((wb + (wa - wb) * (e * 0.5f)) * (t - b.time));
  turned.RotateLocal(c * e);
  Quaternion q;
  Quaternion::FromMatrix(turned, q);
  result.WriteU32(VSM::kMotionOrientation, VSM::PackOrientation(q));

  const Vector3 vb = VSM::UnpackVelocity(b.ReadU32(VSM::kMotionVelocity));
  const Vector3 va = VSM::UnpackVelocity(a.ReadU32(VSM::kMotionVelocity));
  result.WriteU32(VSM::kMotionVelocity, VSM::PackVelocity(vb * f + va * e));
  WriteAngular128(result, wb * f + wa * e);
  out = result;
}

}  // namespace

CarState::CarState() { Reset(); }

void CarState::Reset() {
  lastTime = -kNoTime;
  lastCounter = kNoSession;
  // The placeholder times lie at the far ends, so KeepLatest replaces them with the first real
  // record on either side of its time.
  ClearRecord(after, kNoTime);
  ClearRecord(before, -kNoTime);
}

void CarState::KeepLatest(float t, const VehicleMessage& record) {
  // A record at exactly t goes to `before`, and the strict comparisons keep the first of two
  // records with equal times. For t = 10 and records at 9.2, 9.8, 10.1 and 10.4, the pair ends up
  // as 9.8 and 10.1.
  if (record.time <= t && record.time > before.time) {
    CopyMessage(before, record);
  } else if (record.time > t && record.time < after.time) {
    CopyMessage(after, record);
  }
}

bool CarState::Decode(const VehicleMessage& record) {
  if (!std::isfinite(record.time)) return false;
  const bool full = VSM::IsFullState(record);
  if (full && (record.Length() < VSM::kFullLength || !HasFinitePose(record))) return false;
  // Drops repeats and late arrivals of the same session. A time further back than the window is
  // accepted as a new start of the clock: after a record at 100 s, records at 100 and 97 are
  // refused, but one at 94 is taken.
  if (record.time <= lastTime && record.time >= lastTime - kRecordWindow && !IsEmptyAfter(after) &&
      record.SessionType() == lastCounter) {
    return false;
  }
  CarStateWorld& world = Linked<CarStateWorld>();
  if (full) {
    CopyMessage(after, record);
  } else {
    // The compact record is expanded into a copy of the last state, so a failed expansion leaves
    // `after` untouched.
    VehicleMessage expanded = after;
    if (!world.ExpandCompactState(record, expanded, IsEmptyAfter(after)) || !VSM::IsFullState(expanded) ||
        !std::isfinite(expanded.time) || !HasFinitePose(expanded)) {
      return false;
    }
    after = expanded;
  }
  // Updated only once the record is accepted; otherwise a refused record could cause good ones to
  // be dropped as late.
  lastCounter = record.SessionType();
  lastTime = record.time;
  world.UpdateGroundHeight(record.SlotId(), VSM::GetPosition(after));
  return true;
}

void CarState::Interpolate(float t, VehicleMessage& out, float clearance) const {
  const bool noBefore = IsEmptyBefore(before);
  const bool noAfter = IsEmptyAfter(after);
  // With nothing to blend, the caller gets the empty record stamped with t.
  if (noBefore && noAfter) {
    out = before;
    out.time = t;
    return;
  }
  // With only one record, that record is the state.
  const VehicleMessage& b = noBefore ? after : before;
  if (VSM::IsFullState(b)) {
    InterpolateFull(t, before, after, out);
    ClampCarStateToGround(out, clearance);
    return;
  }
  // A motion blend needs two real records, so a missing `after` is replaced by `before`.
  InterpolateMotion(t, b, noAfter ? before : after, out);
}

void CarState::InterpolateFull(float t, const VehicleMessage& b, const VehicleMessage& a, VehicleMessage& out) {
  const bool noBefore = IsEmptyBefore(b);
  VehicleMessage result;
  CopyMessage(result, noBefore ? a : b);
  // Times outside the pair are held at its ends, so this blend does not extrapolate.
  t = std::min(std::max(t, b.time), a.time);
  result.time = t;
  result.SetSessionType(game.sessionType);
  Linked<CarStateWorld>().StampMessage(result);

  const Vector3 pb = VSM::GetPosition(b);
  const Vector3 pa = VSM::GetPosition(a);
  const Vector3 vb = VSM::UnpackLinearVelocity(b);
  const Vector3 va = VSM::UnpackLinearVelocity(a);

  // weightA is a's share of the blend, weightB = 1 - weightA b's.
  const float dt = a.time - b.time;
  float weightA;
  // No sensible blend exists across such a gap, and a missing record ends up here through its
  // placeholder time. The one real record is used or, between two real ones, b is held: records at
  // 3 s and 9 s keep b's state for the whole gap.
  if (!(dt > 0.0f) || dt > kRecordWindow) {
    // A jump, such as a car put back on the track, shows a at once rather than sliding the car
    // across. With both speeds at 50 m/s the threshold is 75 m/s: 40 m in 0.5 s is 80 m/s and
    // counts, 30 m is 60 m/s and is blended.
    weightA = noBefore ? 1.0f : 0.0f;
  } else if ((pa - pb).Length() / dt >= std::max(vb.Length(), va.Length()) + kJumpMargin) {
    weightA = 1.0f;
  } else {
    weightA = (t - b.time) / dt;
  }
  const float weightB = 1.0f - weightA;

  Vector3 position;
  // The curve is used strictly between the records. At a weight of 0 or 1 the other record may be
  // empty or lie beyond a jump, and the weighted sum leaves it out.
  if (weightB > 0.0f && weightB < 1.0f) {
    HermitePoint(pb, vb, pa, va, b.time, a.time, t, position);
  } else {
    position = pb * weightB + pa * weightA;
  }
  VSM::SetPosition(result, position);

  Quaternion qb, qa, q;
  Quaternion::FromEuler(VSM::GetOrientation(b), qb);
  Quaternion::FromEuler(VSM::GetOrientation(a), qa);
  // Blending the angles themselves would go the long way where they wrap, from 179 to -179 degrees
  // through 0, so the turn is made between quaternions.
  q.Slerp(qb, qa, weightA);
  Vector3 angles;
  q.ToEuler(angles);
  VSM::SetOrientation(result, angles);

  for (int wheel = 0; wheel < 4; ++wheel) {
    float sb, rb, sa, ra;
    VSM::UnpackWheelValues(b, wheel, sb, rb);
    VSM::UnpackWheelValues(a, wheel, sa, ra);
    VSM::PackWheelValues(result, wheel, sb * weightB + sa * weightA, rb * weightB + ra * weightA);
  }
  VSM::PackLinearVelocity(result, vb * weightB + va * weightA);
  VSM::PackAngularVelocity(result, VSM::UnpackAngularVelocity(b) * weightB + VSM::UnpackAngularVelocity(a) * weightA);

  const std::uint32_t driverB = b.ReadU32(VSM::kDriverWord);
  std::uint32_t driver, status;
  // The status word and type are not blended: a's apply as soon as it has any share. The driver
  // word also starts as a's, and just the value fields inside it are mixed below.
  if (weightA > 0.0f) {
    driver = a.ReadU32(VSM::kDriverWord);
    status = a.ReadU32(VSM::kStatusWord);
    result.SetType(a.Type());
    if (weightA < 1.0f) {
      VSM::SetSignedUnitValue(driver,
                              VSM::GetSignedUnitValue(driverB) * weightB + VSM::GetSignedUnitValue(driver) * weightA);
      VSM::SetUnitValue(driver, VSM::GetUnitValue(driverB) * weightB + VSM::GetUnitValue(driver) * weightA);
      if (a.Type() == b.Type()) {
        VSM::SetCoarseValue(driver, VSM::GetCoarseValue(driverB) * weightB + VSM::GetCoarseValue(driver) * weightA);
      } else if ((b.time + a.time) * 0.5f > t) {
        constexpr std::uint32_t kCoarseBits = 0xFFFC0000u;
        driver = (driver & ~kCoarseBits) | (driverB & kCoarseBits);
      }
    }
  } else {
    driver = driverB;
    status = b.ReadU32(VSM::kStatusWord);
    result.SetType(b.Type());
  }
  result.WriteU32(VSM::kDriverWord, driver);
  result.WriteU32(VSM::kStatusWord, status);
  VSM::PackHorizontalVector(result,
                            VSM::UnpackHorizontalVector(b) * weightB + VSM::UnpackHorizontalVector(a) * weightA);
  out = result;
}

void CarState::Correct(float t, const VehicleMessage& record, VehicleMessage& out, bool gravityOn, float limit) {
  VehicleMessage result;
  CopyMessage(result, record);
  result.time = t;
  if (!VSM::IsFullState(record)) {
    out = result;
    return;
  }

  float dt = t - record.time;
  const float span = std::fabs(limit != 0.0f ? limit : multiplayerOptions.extrapolationTime.value + 1.0f);
  // Written as a negation so that a NaN counts as clamped too. With an extrapolation time of 0.5
  // and no limit given, span is 1.5 s, and a record 4 s old is carried 1.5 s ahead.
  const bool clamped = !(std::fabs(dt) <= span);
  if (clamped) dt = dt < 0.0f ? -span : span;
  // Older rates say less about the present, so their effect fades. The acceleration stops adding
  // after 0.4 s, the turn about x and z after 0.1 s at 0.05 s' worth, and the turn about y after
  // 0.75 s at 0.375 s' worth.
  const float s1 = SmoothedTime(dt, 0.4f);
  const float s2 = SmoothedTime(dt, 0.1f);
  const float s3 = SmoothedTime(dt, 0.75f);

  CarStateWorld& world = Linked<CarStateWorld>();
  const int slotId = record.SlotId();
  CarStateSlot slot;
  float g = -9.81f;
  if (world.GetSlot(slotId, slot) && slot.longitudinalSpeed < 0.0f) {
    // The downward pull grows with the square of the speed: at -50 m/s and a product of the two
    // factors of 0.002 it adds 5, so g becomes -14.81.
    g -= slot.longitudinalSpeed * slot.longitudinalSpeed * slot.downforceK1 * slot.downforceK2;
  }
  const Vector3 start = VSM::GetPosition(record);
  const Vector3 v = VSM::UnpackLinearVelocity(record);
  const Vector3 a = VSM::UnpackHorizontalVector(record);
  const Vector3 w = VSM::UnpackAngularVelocity(record);
  // Within the fading span the fall is smaller than free fall: dt = 0.4 gives s1 = 0.2 and a drop
  // of 0.4 * 0.1 * 9.81 = 0.39 m.
  const Vector3 predicted = start + dt * (v + (s1 * 0.5f) * (a + Vector3{0.0f, gravityOn ? g : 0.0f, 0.0f}));

  const float k = std::clamp(multiplayerOptions.pathPrediction.value, 0.0f, 1.0f);
  Vector3 position = predicted;
  Vector3 velocity = v + s1 * a;
  Matrix3 orientation;
  Matrix3::FromAngles(VSM::GetOrientation(record), orientation);
  Vector3 turn{w.x * s2, w.y * s3, w.z * s2};

  // The path bends the prediction and turns the car with it, the more the
  // better the car already follows it.
  if (const PathWaypoint* waypoint = world.NearestWaypointTo(slotId, predicted); waypoint != nullptr) {
    Vector3 t0, n0, t1, n1;
    PathTangentAt(*waypoint, start, t0, n0);
    PathTangentAt(*waypoint, predicted, t1, n1);
    const float inverse = dt != 0.0f ? 1.0f / dt : 0.0f;
    // The rate at which the path's own velocity changes over the interval, in effect the
    // acceleration needed to stay on it. With dt = 0 it is zero and the path has no effect.
    const Vector3 change = (t1 - t0) * inverse;
    // The share starts at k, shrinks by the relative difference between the car's and the path's
    // velocity, and acts during the time the faded acceleration leaves over. With k = 1, v = 50
    // m/s, a difference of 10 m/s and dt = 1, that is (1 - 0.2) * (1 - 0.2) = 0.64. The 0.01 keeps
    // a standing car from dividing by zero.
    const float follow =
        std::max(0.0f, k - std::sqrt((v - t0).LengthSquared() / (v.LengthSquared() + 0.01f))) * (dt - s1);
    position = predicted + change * (dt * follow * 0.5f);
    velocity = v + change * follow + s1 * a;

    Matrix3 frame0, frame1;
    Matrix3::FromForwardUp(t0, n0, frame0);
    Matrix3::FromForwardUp(t1, n1, frame1);
    constexpr float kQuarterPi = std::numbers::pi_v<float> / 4.0f;
    const float misalignment = RotationVectorOf(ProductWithTranspose(orientation, frame0)).Length();
    // Falls from k for a car lined up with the path to 0 at 45 degrees off, so a spinning car is
    // not turned along the track. At 15 degrees and k = 1 it is 30 / 45 = 0.67.
    const float pathWeight = std::max(0.0f, (kQuarterPi - misalignment) * k / kQuarterPi);
    Vector3 pathTurn;
    // The path's turn is found in world axes, while `turn` is applied with RotateLocal, so it is
    // brought into the car's axes first.
    orientation.TransformTransposed(RotationVectorOf(ProductWithTranspose(frame1, frame0)), pathTurn);
    turn += pathTurn * (inverse * (dt - s3) * pathWeight);
  }

  orientation.RotateLocal(turn);
  Vector3 angles;
  orientation.ToEuler(angles);
  // Derived from the turn actually applied, so that the reported rate agrees with the pose. At the
  // limit of the prediction both velocities become zero instead, since the pose no longer
  // advances.
  Vector3 angular = dt != 0.0f ? turn * (1.0f / dt) : w;
  if (clamped) velocity = angular = Vector3{};

  VSM::SetPosition(result, position);
  VSM::SetOrientation(result, angles);
  VSM::PackLinearVelocity(result, velocity);
  VSM::PackAngularVelocity(result, angular);
  out = result;
}

void ClampCarStateToGround(VehicleMessage& record, float clearance) {
  if (!VSM::IsFullState(record)) return;
  Vector3 p = VSM::GetPosition(record);
  // A huge or NaN x means the record holds no usable place, and it is left as it is.
  if (!(p.x < kNoPosition)) return;

  CarStateWorld& world = Linked<CarStateWorld>();
  CarStateSlot slot;
  const bool hasSlot = world.GetSlot(record.SlotId(), slot);
  const bool remote = hasSlot && slot.controlKind == 2;
  const PathWaypoint* waypoint = nullptr;
  if (hasSlot && std::fabs(record.time - slot.vehicleTime) <= kSlotTimeWindow) {
    waypoint = world.NearestWaypointTo(record.SlotId(), p);
    if (waypoint != nullptr && remote && !slot.freeOfEdges) {
      // Held inside the edges at the waypoint, across its lateral vector.
      const float lx = waypoint->lateralX, lz = waypoint->lateralZ;
      const float f = std::sqrt(lx * lx + lz * lz);
      if (f > 0.0f) {
        // h is the car's sideways distance from the waypoint, and the overshoot is measured in
        // lengths of the lateral vector, so subtracting w times that vector lands on the edge.
        // With a vector of length 2 and widthPlus 3 the edge is at 6; h = 7 gives w = 0.5, a move
        // of 1 back.
        const float h = ((p.x - waypoint->position.x) * lx + (p.z - waypoint->position.z) * lz) / f;
        const float beyondPlus = (h - f * waypoint->widthPlus) / f;
        const float beyondMinus = (h + f * waypoint->widthMinus) / f;
        float w = 0.0f;
        if (beyondPlus > 0.0f && waypoint->widthPlus < kUnlimitedWidth) {
          w = beyondPlus;
        } else if (beyondMinus < 0.0f && waypoint->widthMinus < kUnlimitedWidth) {
          w = beyondMinus;
        }
        p.x -= w * lx;
        p.z -= w * lz;
      }
    }
  }

  PrecisionGuard precision;
  HeightQuery query{p.x, p.y, p.z, kQueryMaxAbove, kQueryBest};
  if (world.FindPolygon(query)) {
    // The ground under the car, raised towards the ground around it along
    // its path (a car is not dropped into a dip between two records).
    const double h0 = query.resultHeight;
    Vector3 direction = VSM::UnpackLinearVelocity(record);
    direction.y = 0.0f;
    const float speed = direction.Length();
    // Above 10 m/s the probes spread a full metre either way; below that the spread shrinks with
    // the speed, to 0.4 m at 4 m/s, and the two cases meet at 10.
    direction *= speed > 10.0f ? 1.0f / speed : 0.1f;
    double sum = 0.0;
    int found = 0;
    constexpr int kProbes = 4;
    for (int i = 0; i < kProbes; ++i) {
      const float step = -1.0f + 0.66667f * static_cast<float>(i);
      HeightQuery probe{p.x + step * direction.x, p.y, p.z + step * direction.z, kQueryMaxAbove, kQueryBest};
      probe.lastPolygon = query.lastPolygon;
      if (world.FindPolygon(probe)) {
        sum += probe.resultHeight;
        ++found;
        query.lastPolygon = probe.lastPolygon;
      }
    }
    double height = h0;
    // Used only when all four probes hit, since a partial mean would lean to one side. The mean
    // counts for three quarters but not for less than h0 - 0.15: h0 = 2 with a mean of 2.4 gives
    // 2.3, and with a mean of 1 gives 1.8875.
    if (found == kProbes) height = 0.25 * h0 + 0.75 * std::max(sum / kProbes, h0 - 0.15);
    const float lifted = static_cast<float>(height + clearance);
    // The car is raised, never lowered, so one in the air keeps its height.
    if (lifted > p.y) p.y = lifted;
  } else if (remote && waypoint != nullptr) {
    // Off the terrain: the plane of the ground at the path (or halfway to it).
    HeightQuery atPath{waypoint->position.x, waypoint->position.y, waypoint->position.z, kQueryMaxAbove, kQueryBest};
    Vector3 normal;
    if (world.GetHeight(atPath, normal)) {
      Vector3 ground{waypoint->position.x, static_cast<float>(atPath.resultHeight), waypoint->position.z};
      const Vector3 middle = (p + waypoint->position) * 0.5f;
      HeightQuery halfway{middle.x, middle.y, middle.z, kQueryMaxAbove, kQueryBest};
      halfway.lastPolygon = atPath.lastPolygon;
      Vector3 middleNormal;
      // Ground halfway to the car describes its surroundings better than ground at the waypoint,
      // so it is preferred when found.
      if (world.GetHeight(halfway, middleNormal)) {
        ground = {middle.x, static_cast<float>(halfway.resultHeight), middle.z};
        normal = middleNormal;
      }
      // Takes the height of the car's foot point on the plane and adds the clearance. On level
      // ground at 5 with the car at 4.2 and a clearance of 0.3, this gives 4.2 + 0.8 + 0.3 = 5.3.
      const float y = p.y - normal.y * (p - ground).Dot(normal) + clearance;
      if (y > p.y) p.y = y;
    }
  }
  VSM::SetPosition(record, p);
}

void HermitePoint(const Vector3& p0, const Vector3& d0, const Vector3& p1, const Vector3& d1, float t0, float t1,
                  float t, Vector3& out) {
  PrecisionGuard precision;
  const double h = static_cast<double>(t1) - t0;
  const double s = static_cast<double>(t) - t0;
  const double start[3] = {p0.x, p0.y, p0.z}, startRate[3] = {d0.x, d0.y, d0.z};
  const double end[3] = {p1.x, p1.y, p1.z}, endRate[3] = {d1.x, d1.y, d1.z};
  double result[3];
  bool solved = true;
  for (int k = 0; k < 3 && solved; ++k) {
    // x(s) = c3 s^3 + c2 s^2 + c1 s + c0 with x(0), x'(0), x(h), x'(h) given.
    double rows[4][5] = {{0.0, 0.0, 0.0, 1.0, start[k]},
                         {0.0, 0.0, 1.0, 0.0, startRate[k]},
                         {h * h * h, h * h, h, 1.0, end[k]},
                         {3.0 * h * h, 2.0 * h, 1.0, 0.0, endRate[k]}};
    double* const rowPointers[4] = {rows[0], rows[1], rows[2], rows[3]};
    // Equal times make h zero and two rows identical on the left, so the system has no solution.
    // On success the last column holds c3 to c0 in row order, as the evaluation below reads them.
    if (SolveLinearSystem(rowPointers, 4) != 0) {
      solved = false;
      break;
    }
    result[k] = ((rows[0][4] * s + rows[1][4]) * s + rows[2][4]) * s + rows[3][4];
  }
  // One unsolved axis sends all three to the straight line, so the point does not mix two kinds of
  // curve. With h = 0 it is the start point.
  if (!solved) {
    const double fraction = h != 0.0 ? s / h : 0.0;
    for (int k = 0; k < 3; ++k) result[k] = start[k] + fraction * (end[k] - start[k]);
  }
  out = {static_cast<float>(result[0]), static_cast<float>(result[1]), static_cast<float>(result[2])};
}

void PathTangentAt(const PathWaypoint& waypoint, const Vector3& position, Vector3& velocity, Vector3& vector) {
  const auto previousOf = [](const PathWaypoint* w) { return w->previous != nullptr ? w->previous : w; };
  const auto nextOf = [](const PathWaypoint* w) { return w->next != nullptr ? w->next : w; };
  const PathWaypoint* w = &waypoint;
  float d = (position - w->start).Dot(w->direction);
  // Walks to the segment that contains the position, first back and then forward. An open end acts
  // as its own neighbour, which stops the walk.
  for (int steps = 0; d < 0.0f && previousOf(w) != w && steps < kMaxPathSteps; ++steps) {
    w = previousOf(w);
    d = (position - w->start).Dot(w->direction);
  }
  for (int steps = 0; d > w->length && nextOf(w) != w && steps < kMaxPathSteps; ++steps) {
    w = nextOf(w);
    d = (position - w->start).Dot(w->direction);
  }
  float u = w->length > 0.0f ? d / w->length : 0.0f;
  u = std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, 1.0f);
  const PathWaypoint* r = nextOf(w);
  const PathWaypoint* s = nextOf(r);
  const PathWaypoint* q = previousOf(w);
  // The tangent at a waypoint is the chord between its two neighbours, scaled to the waypoint's
  // speed, so neighbouring segments agree where they meet. The result blends both ends: 2.5 along
  // a length of 10 takes three quarters of tw and one quarter of tr.
  Vector3 tw = r->start - q->start;
  tw.NormaliseSafe();
  tw *= w->speed;
  Vector3 tr = s->start - w->start;
  tr.NormaliseSafe();
  tr *= r->speed;
  velocity = tw + u * (tr - tw);
  vector = w->vector + u * (r->vector - w->vector);
}
