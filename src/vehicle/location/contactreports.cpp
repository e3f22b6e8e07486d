// What a car's contact leaves behind besides its push: the local player's
// rules told of a touch between two cars, the dent of an impact, whether the
// car rides along the foot of a wall, the tyre mark a wheel leaves on a wall
// and the marks on the body. Records go to the frame's event buffer for the
// replay and the other machines.
#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "engine/meshes/mesh.h"
#include "engine/meshes/meshops.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/location/contactrecord.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"
#include "world/terrain/reaction.h"
#include "world/terrain/trackeffects.h"

namespace {

// Effect records of a car (class 1): an impact's dent, a wall mark.
constexpr int kEffectClass = 1;
constexpr int kImpactType = 7;
constexpr int kImpactLength = 10;
constexpr int kWallMarkType = 9;
constexpr int kWallMarkLength = 12;
// A scenery contact within this height of the face's lowest corner touches
// the wall where a car runs along it (its foot, not a face high above).
constexpr float kWallFoot = 1.0f;
constexpr float kUpright = 0.99f;
constexpr std::int32_t kBodyMark = 8;
constexpr float kBodyMarkStrength = 8.0f;
constexpr std::uint32_t kWhite = 0xFFFFFF;

std::uint8_t SignedByte(float value) {
  const float clamped = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
  return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(clamped * 127.0f)));
}

VehicleMessage& NewEffectRecord(const Vehicle& car, int type, int length) {
  VehicleMessage& message = Linked<EventBuffer>().Alloc();
  message = VehicleMessage{};
  message.time = static_cast<float>(car.lastUpdateTime);
  message.header = VehicleMessage::MakeHeader(kEffectClass, VehicleMessage::kOrdinary, type, length,
                                              car.Owner().Id() & 0xFF, game.sessionType);
  Linked<VehicleNet>().StampMessageTime(message);
  return message;
}

// The three corners of a scenery contact's face; false without one.
bool FaceCorners(const ContactRecord& record, std::array<Vector3, 3>& corners) {
  const auto* mesh = static_cast<const Mesh*>(record.mesh);
  const auto* face = static_cast<const MeshFace*>(record.polygon);
  if (mesh == nullptr || face == nullptr || mesh->faces.empty()) return false;
  const std::ptrdiff_t n = face - mesh->faces.data();
  if (n < 0 || n >= static_cast<std::ptrdiff_t>(mesh->faces.size())) return false;
  GetFaceVertices(*mesh, static_cast<std::int32_t>(n), &corners[0], &corners[1], &corners[2]);
  return true;
}

Vector3 Unit(const Vector3& v) {
  const float length = v.Length();
  return length > 0.0f ? v * (1.0f / length) : Vector3{};
}

}  // namespace

void Vehicle::NoteCarContact(const Vehicle& other) const {
  const Vehicle* player = ControlKind() == 0 ? this : (other.ControlKind() == 0 ? &other : nullptr);
  if (player == nullptr) return;
  const Vehicle& touched = player == this ? other : *this;
  Linked<VehicleRaceControl>().RecordContact(player->Owner(), touched.Owner().Id(), player->lastUpdateTime);
}

void Vehicle::RecordDeformation(const Vector3& localPoint, const Vector3& deformation) {
  Linked<VehiclePresentation>().ApplyImpact(Owner(), lastUpdateTime, localPoint, deformation);
  // The hit point is scaled into the car's reach: half its width, two
  // thirds of its height, two sevenths of its length.
  VehicleMessage& message = NewEffectRecord(*this, kImpactType, kImpactLength);
  message.WriteU8(0, SignedByte(localPoint.x / 2.0f));
  message.WriteU8(1, SignedByte(localPoint.y * 2.0f / 3.0f));
  message.WriteU8(2, SignedByte(localPoint.z * 2.0f / 7.0f));
  message.WriteU8(3, SignedByte(deformation.x));
  message.WriteU8(4, SignedByte(deformation.y));
  message.WriteU8(5, SignedByte(deformation.z));
  message.WriteFloat(6, static_cast<float>(lastUpdateTime));
}

bool Vehicle::TouchesWallFoot(const ContactRecord& record) const {
  std::array<Vector3, 3> corners;
  if (!FaceCorners(record, corners)) return false;
  const float foot = std::min({corners[0].y, corners[1].y, corners[2].y});
  return record.reportedPoint.y - foot <= kWallFoot;
}

void Vehicle::LayWallMark(const ContactRecord& record, float impulse) {
  std::array<Vector3, 3> corners;
  if (!FaceCorners(record, corners)) return;
  const float threshold = damage.WallSkidThresh;
  const float strength = std::min(1.0f, (impulse - threshold) / std::max(2.0f * threshold, 1.0f));
  const Vector3& n = record.normal;
  const Vector3 reference = std::fabs(n.y) > kUpright ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{0.0f, 1.0f, 0.0f};
  Vector3 t;
  t.Cross(reference, n);
  t = Unit(t);
  Vector3 d;
  d.Cross(n, t);
  d = Unit(d);
  // The mark stays on the face: its centre is held within the span of the
  // face's corners along both axes of the wall.
  Vector3 centre = record.reportedPoint + n * Linked<PlayerFileItems>().overlayHeight.value;
  for (const Vector3& axis : {t, d}) {
    const float along = centre.Dot(axis);
    float low = corners[0].Dot(axis);
    float high = low;
    for (const Vector3& corner : corners) {
      low = std::min(low, corner.Dot(axis));
      high = std::max(high, corner.Dot(axis));
    }
    centre += axis * (std::clamp(along, low, high) - along);
  }
  if (!std::isfinite(strength) || !std::isfinite(centre.Length())) return;
  if (Link<SpecialFX>::IsRegistered())
    if (Reaction* marks = Linked<SpecialFX>().wallSkidReaction) marks->AddWallMark(centre, n, strength, kWhite, &t);
  VehicleMessage& message = NewEffectRecord(*this, kWallMarkType, kWallMarkLength);
  const PackedPosition packed = VehicleStateMessage::PackWorldPosition(centre);
  message.WriteU32(0, packed.word0);
  message.WriteU32(4, packed.word1);
  message.WriteU8(8, SignedByte(n.x));
  message.WriteU8(9, SignedByte(n.y));
  message.WriteU8(10, SignedByte(n.z));
  message.WriteU8(11, static_cast<std::uint8_t>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 255.0f)));
}

void Vehicle::MarkBody(const ContactRecord& record) {
  Vector3 local;
  orientation.TransformTransposed((record.point + record.reportedPoint) * 0.5f - position, local);
  Linked<VehiclePresentation>().MarkBody(Owner(), record.feeler, kBodyMark, kBodyMarkStrength, local);
}
