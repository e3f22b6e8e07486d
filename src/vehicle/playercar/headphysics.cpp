/*
 * Reads the head's mass, inertia, motion limits and springs from a text file, then turns the
 * springs into forces on the head body. Load resets the record, feeds each content line to
 * ReadLine and checks the numbers before any spring is kept. StartSpring opens a record and
 * current_ directs the keys that follow to it, so the order of lines in the file matters.
 * ApplySpringForces then works only from the stored springs and the present motion of both bodies.
 */
#include "vehicle/playercar/headphysics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/text/configline.h"
#include "physics/matrix3d.h"
#include "physics/rigidbody.h"
#include "vehicle/definition/keyvalues.h"

namespace {

constexpr double kDegrees = 0.017453292519943295;
constexpr double kDefaultSquaredRate = 6.666666666666666;

bool ReadVector(ConfigLine& line, const char* key, Vector3d& out) {
  double values[3] = {};
  if (!ReadDoubles(line, key, std::span<double>(values, 3))) return false;
  out = {values[0], values[1], values[2]};
  return true;
}

// Larger numbers are no head's: their forces could overflow.
constexpr double kLargestValue = 1e8;

// A NaN fails the comparison too, so it is rejected like a number that is too large.
bool Plausible(double v) { return std::fabs(v) <= kLargestValue; }
bool PlausibleVector(const Vector3d& v) { return Plausible(v.x) && Plausible(v.y) && Plausible(v.z); }

}  // namespace

void HeadPhysics::Clear() {
  body = nullptr;
  restPosition = MinPos = MaxPos = restOrientation = MinOri = MaxOri = Vector3d{};
  capacity = 0;
  count = 0;
  springs = {};
  current_ = -1;
  tooManyTraced_ = false;
}

bool HeadPhysics::Load(RigidBody* head, const std::string& path, const Vector3d& position,
                       const Vector3d& orientation) {
  Clear();
  restPosition = position;
  restOrientation = orientation;
  // Must follow Clear, which sets the body to null. ReadLine uses body unchecked and relies on the
  // return below.
  body = head;
  if (body == nullptr) return true;
  FileStream stream;
  if (!stream.OpenRead(path, 1)) {
    TRACE(1, "Could not open head physics file %s", path.c_str());
    return false;
  }
  ConfigLine line;
  for (int kind = ReadNormalisedLine(stream, line); kind != -1; kind = ReadNormalisedLine(stream, line)) {
    if (kind == ConfigLine::kContent) ReadLine(line);
  }
  for (std::int32_t i = 0; i < count; ++i) {
    HeadSpring& spring = springs[static_cast<std::size_t>(i)];
    // Springs given neither SpringParams nor SpringSquared still carry the unset mark, which must
    // not reach the force formula.
    if (HeadSpring::IsUnset(spring.k2)) spring.k2 = 0.0;
    if (HeadSpring::IsUnset(spring.d2)) spring.d2 = 0.0;
  }
  if (!IsPlausible()) {
    TRACE(1, "Head physics file %s gives numbers out of range: the head has no springs", path.c_str());
    count = 0;
    springs = {};
    capacity = 0;
    return false;
  }
  return true;
}

void HeadPhysics::StartSpring(const char* kindText) {
  if (count >= kMaxSprings) {
    if (!tooManyTraced_) TRACE(1, "Head physics: more than %d springs, the rest are ignored", kMaxSprings);
    tooManyTraced_ = true;
    // Without this, the keys of the dropped spring would overwrite the last one kept.
    current_ = -1;
    return;
  }
  if (count == capacity) {
    capacity += kGrowth;
    springs.resize(static_cast<std::size_t>(capacity));
  }
  // The position in this list becomes the spring's kind, which ApplySpringForces compares with
  // HeadSpring's constants, so the order must match them.
  static constexpr const char* kKinds[] = {"SLIDING", "NORMAL", "FREEDAMPING"};
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    if (std::string_view(kindText) != kKinds[kind]) continue;
    HeadSpring& spring = springs[static_cast<std::size_t>(count)];
    spring = HeadSpring{};
    spring.kind = kind;
    current_ = count++;
    return;
  }
  TRACE(1, "Head physics: unknown spring kind %s", kindText);
}

// Every line is tried against every key. A Spring line opens a record first, and spring keys that
// come before any such line are ignored.
void HeadPhysics::ReadLine(ConfigLine& line) {
  double mass = 0.0;
  if (ReadDoubles(line, "HeadMass", std::span<double>(&mass, 1))) {
    // The second test catches masses so small that their inverse overflows, such as 1e-310.
    if (mass > 0.0 && std::isfinite(1.0 / mass)) {
      body->mass = mass;
      body->inverseMass = 1.0 / mass;
    } else {
      TRACE(1, "Head physics: HeadMass must be positive");
    }
  }
  Vector3d value;
  if (ReadVector(line, "HeadInertia", value) && !body->SetInertia(value)) {
    TRACE(1, "Head physics: HeadInertia must be positive");
  }
  ReadVector(line, "MinPos", MinPos);
  ReadVector(line, "MaxPos", MaxPos);
  // The file gives degrees and the record holds radians: 90 becomes about 1.571.
  if (ReadVector(line, "MinOri", value)) MinOri = value * kDegrees;
  if (ReadVector(line, "MaxOri", value)) MaxOri = value * kDegrees;
  std::string kind;
  if (ReadText(line, "Spring", kind, 31)) StartSpring(kind.c_str());
  if (current_ < 0) return;
  HeadSpring& spring = springs[static_cast<std::size_t>(current_)];
  ReadVector(line, "SpringDir", spring.direction);
  ReadVector(line, "SpringHead", spring.headPoint);
  if (ReadVector(line, "SpringBody", value)) {
    Matrix3d rest;
    rest.FromEuler(restOrientation);
    // The file gives this point in the head's resting frame. Turning it by the rest orientation
    // and adding the rest position puts it in the chassis frame, where ApplySpringForces expects
    // it. The rest pose must therefore be set before the file is read.
    spring.bodyPoint = rest.Transform(value) + restPosition;
  }
  ReadDoubles(line, "SpringCollLen", std::span<double>(&spring.collisionLength, 1));
  double pair[2] = {};
  if (ReadDoubles(line, "SpringParams", std::span<double>(pair, 2))) {
    spring.k1 = pair[0];
    spring.d1 = pair[1];
    // Filled only while unset, so a SpringSquared line wins whether it comes before or after this
    // one. A k1 of 3000 gives a default k2 of 20000.
    if (HeadSpring::IsUnset(spring.k2)) spring.k2 = kDefaultSquaredRate * spring.k1;
    if (HeadSpring::IsUnset(spring.d2)) spring.d2 = 0.0;
  }
  if (ReadDoubles(line, "SpringSquared", std::span<double>(pair, 2))) {
    spring.k2 = pair[0];
    spring.d2 = pair[1];
  }
}

bool HeadPhysics::IsPlausible() const {
  if (!PlausibleVector(MinPos) || !PlausibleVector(MaxPos) || !PlausibleVector(MinOri) || !PlausibleVector(MaxOri)) {
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const HeadSpring& s = springs[static_cast<std::size_t>(i)];
    if (!PlausibleVector(s.direction) || !PlausibleVector(s.headPoint) || !PlausibleVector(s.bodyPoint)) return false;
    for (double v : {s.collisionLength, s.k1, s.k2, s.d1, s.d2}) {
      if (!Plausible(v)) return false;
    }
  }
  return true;
}

void HeadPhysics::ApplySpringForces(const RigidBody& chassis) const {
  if (body == nullptr) return;
  RigidBody& head = *body;
  for (std::int32_t i = 0; i < count; ++i) {
    const HeadSpring& s = springs[static_cast<std::size_t>(i)];
    const Vector3d rh = head.orientation.Transform(s.headPoint);
    const Vector3d ph = head.position + rh;
    // The speed of the attachment point includes what the head's rotation adds at the offset rh.
    const Vector3d vh = head.velocity + Cross(head.angularVelocity, rh);
    const Vector3d rb = chassis.orientation.Transform(s.bodyPoint);
    const Vector3d pb = chassis.position + rb;
    const Vector3d vb = chassis.velocity + Cross(chassis.angularVelocity, rb);
    // Points from the head to the chassis anchor, so a positive e with positive stiffness pulls
    // the head towards the anchor.
    const Vector3d d = pb - ph;
    const Vector3d w = vb - vh;
    Vector3d dir;
    if (s.kind == HeadSpring::kSliding) {
      // A sliding spring acts along an axis fixed in the chassis, and e may have either sign. The
      // other kinds act along the line between the points, where e is the distance.
      dir = chassis.orientation.Transform(s.direction);
    } else {
      const double length = d.Length();
      // When both points coincide the direction stays zero, which avoids dividing by zero.
      dir = length > 0.0 ? d / length : d;
    }
    const double e = Dot(d, dir);
    // The sign is kept, so the spring is stiffer on one side than on the other. With the default
    // k2 the stiffness is 1.33 k1 at e = 0.05 and 0.67 k1 at -0.05, and it stays there further
    // out.
    const double ec = std::clamp(e, -kSquaredLimit, kSquaredLimit);
    const double L = s.collisionLength;
    // A collision length leaves a free gap: with L = 0.02 nothing acts until e reaches 0.02 either
    // way. From there the force uses the whole e, not just the part beyond L.
    if (L > 0.0 && std::fabs(e) < L) continue;
    Vector3d force;
    if (s.kind == HeadSpring::kFreeDamping) {
      // Damping here works against the whole relative velocity, sideways motion included, while
      // the other kinds damp only along dir.
      force = w * (s.d1 + s.d2 * ec) + dir * (e * (s.k1 + s.k2 * ec));
    } else {
      const double f = Dot(dir, w) * (s.d1 + s.d2 * ec) + e * (s.k1 + s.k2 * ec);
      // A spring with a gap acts as a stop and may only push back. When damping outweighs the
      // stiffness and would reverse the force, the spring is left out for this call.
      if (L > 0.0 && ((e > 0.0 && f < 0.0) || (e < 0.0 && f > 0.0))) continue;
      force = dir * f;
    }
    head.AddForceAtOffset(rh, force);
  }
}
