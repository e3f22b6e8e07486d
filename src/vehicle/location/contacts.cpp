// What the collision pass asks of a car: the velocity of a touching point,
// the body centre and its points, the contact records, the push out of a
// contact, the moment of first touch and the wheel effects for the graphics.
#include <algorithm>

#include "foundation/base/link.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/location/contactrecord.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr float kLookAhead = 0.025f;  // s: one 40 Hz tick
constexpr float kContactReach = 3.2f;

// Middle of the box the body points span (car axes): the stand-in for the
// graphics' body centre.
Vector3 LocalBodyCentre(const std::array<Vector3, 13>& points) {
  Vector3 low = points[0];
  Vector3 high = points[0];
  for (const Vector3& p : points) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  return (low + high) * 0.5f;
}

// The signed distance of a world point to the contact plane over its speed
// along the normal: how long ago it crossed (0 when it does not move).
float CrossingTime(const ContactRecord& contact, const Vector3& point, const Vector3& velocity) {
  const float speed = velocity.Dot(contact.normal);
  if (speed == 0.0f) return 0.0f;
  return (point - contact.point).Dot(contact.normal) / speed;
}

}  // namespace

void Vehicle::ContactResponse(const Vector3& worldPoint, const Vector3& worldDirection, float& normalSpeed,
                              float& inverseMassOut, Vector3& tangentialVelocity, Vector3& pointVelocity) const {
  Vector3 point;
  Vector3 direction;
  orientation.TransformTransposed(worldPoint - position, point);
  orientation.TransformTransposed(worldDirection, direction);
  Vector3 velocity = PointVelocityLocal(point);
  for (const Wheel& wheel : wheels) {
    const Vector3 centre{wheel.mount.x, wheel.centreHeight, wheel.mount.z};
    const Vector3 offset = point - centre;
    if (!wheel.grounded || offset.Dot(offset) >= wheel.radius * wheel.radius) continue;
    // The tyre's surface turns with the wheel: a forward spin moves its
    // lower half rearwards, against the car's travel.
    Vector3 rolling;
    rolling.Cross({-wheel.spin, 0.0f, 0.0f}, offset);
    velocity += rolling;
    break;
  }
  normalSpeed = velocity.Dot(direction);
  inverseMassOut = InverseMassAlong(point, direction);
  const Vector3 tangential = velocity - direction * normalSpeed;
  orientation.Transform(tangential, tangentialVelocity);
  orientation.Transform(velocity, pointVelocity);
}

Vector3 Vehicle::ComputeBodyCentre() const {
  Vector3 centre;
  orientation.Transform(LocalBodyCentre(bodyPoints), centre);
  return position + centre;
}

float Vehicle::ContactRadius() const {
  return std::max((ComputeBodyCentre() - position).Length() + kContactReach, collisionRadius);
}

float Vehicle::UpdateBodyPoints(const Vector3* velocity) {
  Vector3 centre = ComputeBodyCentre();
  if (velocity != nullptr) centre += *velocity * kLookAhead;
  std::array<Vector3, 13> points{};
  const Vector3 reference = ReferenceInBody();
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = bodyPoints[i] - reference;
  Linked<VehiclePresentation>().SetBodyPoints(Owner(), points.data(), static_cast<std::int32_t>(points.size()));
  return std::max((centre - position).Length(), collisionRadius);
}

ContactRecord& Vehicle::AllocContact() { return SharedContactList().Alloc(); }

void Vehicle::ApplyPositionCorrection(const ContactRecord& record) {
  const Vector3 offset = record.normal * record.depth;
  position += offset;
  SyncGraphicsPose();
  if (ControlKind() == 0) Linked<VehicleParts>().MovePlayerModel(*this, offset);
  if (ControlKind() == 2) Linked<VehicleNet>().MoveVehicleSample(Owner().Id(), offset * kRemoteContactShare);
  moved = true;
}

double Vehicle::ContactTime(const ContactRecord& contact) const {
  float earliest = CrossingTime(contact, ReferencePoint(), worldVelocity);
  if (contact.feeler >= 0 && contact.feeler < static_cast<std::int32_t>(bodyPoints.size())) {
    const Vector3& local = bodyPoints[static_cast<std::size_t>(contact.feeler)];
    Vector3 world;
    orientation.Transform(local, world);
    Vector3 velocity;
    orientation.Transform(PointVelocityLocal(local), velocity);
    earliest = std::max(earliest, CrossingTime(contact, position + world, velocity));
  }
  if (!(earliest >= 0.0f)) return lastUpdateTime;
  return lastUpdateTime - std::min(earliest, kLookAhead);
}

void Vehicle::SetWheelEffect(std::int32_t wheel, std::uint8_t kind, std::uint8_t strength, const Vector3& point) {
  WheelEffect& effect = wheelEffects[wheelEffectCursor++ % kWheelEffects];
  effect = {wheel, kind, strength, point};
  wheelEffectsPending = true;
}
