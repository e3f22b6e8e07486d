#include "world/searchgrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "foundation/base/trace.h"
#include "world/heightcache/trackgroundsource.h"
#include "world/objects/collisioncar.h"
#include "world/objects/instancemeshops.h"
#include "world/objects/collisionobject.h"
#include "world/objects/instancebox.h"
#include "world/objects/loosebody.h"

namespace {

constexpr std::size_t kGrowth = 8;

// One side of a sphere's cell range. The cell of a coordinate is its offset
// from the grid's start in cells, cut toward zero; a value that is not a
// number or lies beyond the last cell is taken as outside, and never turned
// into an integer it does not fit.
std::int32_t CellIndex(float coordinate, float min, float scale, bool& out) {
  const float cells = (coordinate - min) * scale;
  if (!(cells > -1.0f)) {  // also NaN
    out = true;
    return 0;
  }
  if (cells >= static_cast<float>(SearchGrid::kCells)) {
    out = true;
    return SearchGrid::kCells - 1;
  }
  return static_cast<std::int32_t>(cells);
}

bool PassesSlabs(const CollisionObject& object, const Vector3& centre, float radius) {
  if (!object.slabs) return true;
  const CollisionObject::SlabBounds& slabs = *object.slabs;
  for (std::size_t d = 0; d < 6; ++d) {
    const float g = centre.x * kSlabDirections[d][0] + centre.y * kSlabDirections[d][1] +
                    centre.z * kSlabDirections[d][2];
    if (g + radius < slabs[2 * d] || g - radius > slabs[2 * d + 1]) return false;
  }
  return true;
}

}  // namespace

SearchGrid::~SearchGrid() { Clear(); }

void SearchGrid::Build() { Build(LoadedTrackScene()); }

void SearchGrid::Build(const Scene* scene) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  InstanceBox box{{kLargest, kLargest, kLargest}, {-kLargest, -kLargest, -kLargest}};
  std::int32_t instances = 0;
  if (scene != nullptr) {
    instances = GetMeshCount(*scene);
    for (std::int32_t n = 0; n < instances; ++n) {
      Instance* instance = GetMesh(*scene, n);
      if ((instance->flags & Instance::kCollTarget) == 0 || (instance->flags & Instance::kMoveable) != 0) continue;
      AddInstanceToBox(*instance, box);
    }
  }
  if (box.min.x < box.max.x && box.min.y < box.max.y && box.min.z < box.max.z) {
    minX_ = box.min.x;
    scaleX_ = static_cast<float>(kCells) / (box.max.x - box.min.x);
    minZ_ = box.min.z;
    scaleZ_ = static_cast<float>(kCells) / (box.max.z - box.min.z);
  } else {
    TRACE(1, "Could not get extents of scene ... numInstances=%d", instances);
  }
}

void SearchGrid::Clear() {
  for (Cell& cell : cells_)
    for (auto& list : cell) std::vector<CollisionObject*>().swap(list);
  for (auto& list : overflow_) std::vector<CollisionObject*>().swap(list);
}

SearchGrid::IndexRange SearchGrid::Range(const Vector3& centre, float radius) const {
  IndexRange range;
  range.ix0 = CellIndex(centre.x - radius, minX_, scaleX_, range.out);
  range.ix1 = CellIndex(centre.x + radius, minX_, scaleX_, range.out);
  range.iz0 = CellIndex(centre.z - radius, minZ_, scaleZ_, range.out);
  range.iz1 = CellIndex(centre.z + radius, minZ_, scaleZ_, range.out);
  return range;
}

void SearchGrid::Insert(List list, CollisionObject& object) {
  const auto append = [&](Cell& cell) {
    std::vector<CollisionObject*>& items = cell[static_cast<std::size_t>(list)];
    if (std::find(items.begin(), items.end(), &object) != items.end()) return;
    if (items.size() == items.capacity()) items.reserve(items.capacity() + kGrowth);
    items.push_back(&object);
  };
  const IndexRange range = Range(object.centre, object.radius);
  for (std::int32_t ix = range.ix0; ix <= range.ix1; ++ix)
    for (std::int32_t iz = range.iz0; iz <= range.iz1; ++iz) append(cells_[static_cast<std::size_t>(ix * kCells + iz)]);
  if (range.out) append(overflow_);
}

void SearchGrid::Remove(List list, CollisionObject& object) {
  const auto remove = [&](Cell& cell) {
    std::vector<CollisionObject*>& items = cell[static_cast<std::size_t>(list)];
    const auto found = std::find(items.begin(), items.end(), &object);
    if (found == items.end()) return;
    *found = items.back();
    items.pop_back();
  };
  for (Cell& cell : cells_) remove(cell);
  remove(overflow_);
}

void SearchGrid::ClearMoving() {
  for (Cell& cell : cells_) cell[kMovingList].clear();
  overflow_[kMovingList].clear();
}

void SearchGrid::Visit(List list, const Vector3& centre, float radius,
                       const std::function<void(CollisionObject&)>& visit) {
  const auto visitCell = [&](Cell& cell) {
    // A visit may not change the lists of the query; indices keep it safe
    // should it append all the same.
    std::vector<CollisionObject*>& items = cell[static_cast<std::size_t>(list)];
    for (std::size_t k = 0; k < items.size(); ++k) {
      CollisionObject& object = *items[k];
      const float reach = radius + object.radius;
      const Vector3 d = object.centre - centre;
      if (!(d.LengthSquared() <= reach * reach) || object.queryStamp == queryStamp_) continue;
      object.queryStamp = queryStamp_;
      visit(object);
    }
  };
  const IndexRange range = Range(centre, radius);
  for (std::int32_t ix = range.ix0; ix <= range.ix1; ++ix)
    for (std::int32_t iz = range.iz0; iz <= range.iz1; ++iz) visitCell(cells_[static_cast<std::size_t>(ix * kCells + iz)]);
  if (range.out) visitCell(overflow_);
}

void SearchGrid::ForEachNear(List list, const Vector3& centre, float radius,
                             const std::function<void(CollisionObject&)>& visit) {
  Visit(list, centre, radius, visit);
  ++queryStamp_;
}

void SearchGrid::QueryLooseContacts(LooseBody& body, const Vector3& centre, float radius) {
  const auto contact = [&](CollisionObject& object) {
    if (object.IsLoose() && object.Body() != &body) body.AddObjectContact(object);
  };
  Visit(kMovingList, centre, radius, contact);
  Visit(kStaticList, centre, radius, contact);
  ++queryStamp_;
}

void SearchGrid::QueryVehicleContacts(CollisionCar& car, const Vector3& centre, float radius) {
  const auto test = [&](CollisionObject& object) {
    if (object.Car() != &car) object.TestVehicle(car);
  };
  Visit(kMovingList, centre, radius, test);
  Visit(kStaticList, centre, radius, test);
  ++queryStamp_;
}

void SearchGrid::QueryInstances(Instance& instance, const Vector3& centre, float radius) {
  ForEachNear(kSphereList, centre, radius, [&](CollisionObject& object) {
    if (object.SceneInstance() != nullptr && PassesSlabs(object, centre, radius))
      TestInstanceCollision(instance, *object.SceneInstance(), kTestFaces);
  });
}

std::int32_t SearchGrid::CellCount(std::int32_t ix, std::int32_t iz, List list) const {
  return static_cast<std::int32_t>(cells_[static_cast<std::size_t>(ix * kCells + iz)][static_cast<std::size_t>(list)].size());
}

std::int32_t SearchGrid::OverflowCount(List list) const {
  return static_cast<std::int32_t>(overflow_[static_cast<std::size_t>(list)].size());
}
