// The alternate collision of the player's car: the car's feeler segments
// against the track's collision mesh, while the player file asks for it.
#include <array>
#include <cmath>

#include "foundation/base/link.h"
#include "physics/boundingpiece.h"
#include "physics/rigidbody.h"
#include "physics/treecontacts.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/playercar/hdvehicle.h"
#include "world/collisionmesh/trackcollisionmesh.h"
#include "world/terrain/terrainground.h"

namespace {

// Pushes the chassis out of the track mesh with spring, damper and friction forces at the points
// where the car's segments cut it. ApplyAlternateCollision finds the contacts and
// TrackContactForce turns each into a force. Both trees are built on first need; the car's uses
// referenceOffset, so BuildBodies must have run before.
constexpr double kStiffness = 150000.0;
constexpr double kDamping = 25000.0;
constexpr double kFriction = 0.5;

}  // namespace

void HDVehicle::ApplyAlternateCollision() {
  if (chassis == nullptr || owner == nullptr || Linked<PlayerFileItems>().alternateCollision.value == 0) return;
  if (alternateTree_.Empty()) {
    std::array<BoundingPiece, 13> pieces{};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Vector3& f = owner->bodyPoints[i];
      // The segments fan out from one common point to the owner's body points. The tree is in the
      // chassis frame and kept, so the overlap test only needs the current pose.
      pieces[i] = BoundingPiece::Segment(-referenceOffset, Vector3d{f.x, f.y, f.z} - referenceOffset);
    }
    alternateTree_.Build(BoundingPiece::Link(pieces));
  }
  TrackCollisionMesh& mesh = Linked<TrackCollisionMesh>();
  if (!mesh.HasTree()) Linked<TerrainGround>().BuildCollisionMesh();
  // Checked again because the build may have produced no tree.
  if (!mesh.HasTree() || alternateTree_.Empty()) return;
  TreeContacts contacts;
  BoundingTree::Overlap(contacts, mesh.Tree(), {}, Matrix3d::Identity(), alternateTree_, chassis->position,
                        chassis->orientation);
  RigidBody& body = *chassis;
  for (std::int32_t i = 0; i < contacts.count; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const Vector3d r = contacts.points[k] - body.position;
    // Velocity of the contact point itself, including what the chassis's rotation adds.
    const Vector3d v = body.velocity + Cross(body.angularVelocity, r);
    body.AddForceAtOffset(r, TrackContactForce(v, contacts.normals[k], contacts.depths[k]));
  }
}

Vector3d TrackContactForce(const Vector3d& velocity, const Vector3d& normal, double depth) {
  const double vn = Dot(velocity, normal);
  // A depth of 0.02 gives 3000 N, and closing at 0.1 adds 2500 N. Separating at 0.2 would take
  // away 5000 N, so the result is negative and no force acts: the contact pushes but does not
  // pull.
  const double force = kStiffness * depth - kDamping * vn;
  if (!(force > 0.0)) return {};
  return normal * force - CappedSliding(velocity, normal, vn) * (kFriction * force);
}
