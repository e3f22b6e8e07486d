// What is measured of a loaded car: its bounds with the wheels and wings,
// the meshes' visibility distances, the auxiliary tyres and the collision
// body's checksum and reach.
#include <algorithm>
#include <cstring>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/meshops.h"
#include "vehicle/definition/collisionbodychecksum.h"
#include "vehiclegfx/instancegeometry.h"
#include "vehiclegfx/vehiclegraphics.h"

// Turns the loaded instances into stored figures, drawing on the root, its children and the wheels
// and wings found before. The car's box starts as the root's and can only grow, so a missing wheel
// or wing leaves it unchanged. The other methods use the root unchecked and must not be called
// without one. Each result is cleared or overwritten at the start, so measuring again replaces the
// old figures.
void VehicleGraphics::MeasureCar() {
  carMin = rootMin;
  carMax = rootMax;
  for (const WheelGraphics& wheel : wheels) {
    for (const Instance* part : {wheel.tyre.instance, wheel.spindle.instance})
      if (part != nullptr) ExtendBounds(*part, carMin, carMax);
  }
  for (const GraphicsPart* wing : {&frontWing, &rearWing})
    if (wing->instance != nullptr) ExtendBounds(*wing->instance, carMin, carMax);
}

void VehicleGraphics::StoreDetailPairs() {
  detailPairs.clear();
  // Pair n belongs to the root's mesh n, so the order must not change while the pairs are in use.
  for (const auto& mesh : root.instance->meshes) detailPairs.push_back({mesh->lodIn, mesh->lodOut});
}

void VehicleGraphics::FindAuxiliaryTyres() {
  static constexpr const char* kWheelNames[] = {"RFTIRE", "LRTIRE", "RRTIRE"};
  auxiliaryTyres.clear();
  for (const auto& child : root.instance->children) {
    if (auxiliaryTyres.size() == static_cast<std::size_t>(kMaxAuxiliaryTyres)) break;
    if (std::strstr(child->name, "AUX") == nullptr || std::strstr(child->name, "TIRE") == nullptr) continue;
    AuxiliaryTyre tyre;
    // The three names give wheels 1 to 3: AUXLRTIRE matches the second and gives 2, the index of
    // LRTIRE. Any other name keeps the wheel the tyre was created with.
    for (std::int32_t n = 0; n < 3; ++n)
      if (std::strstr(child->name, kWheelNames[n]) != nullptr) tyre.wheel = n + 1;
    tyre.instance = child.get();
    GetInstancePosition(*child, &tyre.offset.x, &tyre.offset.y, &tyre.offset.z);
    // Kept relative to the main tyre: 0.9 in x beside a tyre at 0.75 is stored as 0.15.
    tyre.offset -= wheels[static_cast<std::size_t>(tyre.wheel)].tyre.position;
    auxiliaryTyres.push_back(tyre);
  }
}

void VehicleGraphics::MeasureCollisionBody() {
  CollisionBodyChecksum sum;
  bodyExtents = {};
  for (const auto& mesh : root.instance->meshes) {
    if ((mesh->flags & Mesh::kCollTarget) == 0) continue;
    const std::int32_t count = GetMeshVertexTotal(*mesh);
    for (std::int32_t n = 0; n < count; ++n) {
      Vector3 p;
      GetMeshVertexPosition(*mesh, n, &p.x, &p.y, &p.z);
      sum.Add(p);
      const float ahead = p.z + kCornerSlope * p.x;
      const float behind = p.z - kCornerSlope * p.x;
      // The front lies towards negative z, hence the change of sign. With a slope of 0.5, a vertex
      // at x 0.8 and z -2.0 gives -1.6 and -2.4, so the front reach is at least 2.4. Extents start
      // at zero and never turn negative.
      bodyExtents.front = std::max(bodyExtents.front, -std::min(ahead, behind));
      bodyExtents.rear = std::max(bodyExtents.rear, std::max(ahead, behind));
      bodyExtents.left = std::max(bodyExtents.left, p.x);
      bodyExtents.right = std::max(bodyExtents.right, -p.x);
    }
  }
  bodyChecksum = sum.Value();
}
