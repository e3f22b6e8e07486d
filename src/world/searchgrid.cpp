/*
 * Files collision objects by the patch of ground their sphere covers in x and z, and answers
 * sphere queries by walking the same cells. Build sets the start and scale that Range turns into
 * cell indices. Insert and Visit both go through Range, so an object and a query that overlap meet
 * in a shared cell or in the overflow. Each public query runs Visit over one or two lists, then
 * raises queryStamp_, which visited objects carry as their mark. Build does not file listed
 * objects anew, so extents must be set before objects go in.
 */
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
  // Cutting toward zero also puts offsets between -1 and 0 in cell 0 without setting out: with a
  // scale of 0.01, a point 50 before the start gives -0.5 and cell 0. Insertion and query cut
  // alike, so they still agree.
  if (!(cells > -1.0f)) {  // also NaN
    out = true;
    return 0;
  }
  // The far edge itself is already outside, since 8.0 cells would index past cell 7.
  if (cells >= static_cast<float>(SearchGrid::kCells)) {
    out = true;
    return SearchGrid::kCells - 1;
  }
  return static_cast<std::int32_t>(cells);
}

// The object of an entry of a list: the entry itself, or the object a listed
// sphere belongs to.
CollisionObject* ObjectOf(CollisionObject* entry) { return entry; }

template <class Entry>
CollisionObject* ObjectOf(const Entry& entry) {
  return entry.object;
}

// Appends the entry unless the list holds the object already.
template <class Entry>
void AppendOnce(std::vector<Entry>& items, const Entry& entry, const CollisionObject& object) {
  // Compares objects, not whole entries, so inserting a listed sphere again keeps the first copy
  // of its centre and radius.
  const auto same = [&](const Entry& e) { return ObjectOf(e) == &object; };
  if (std::find_if(items.begin(), items.end(), same) != items.end()) return;
  if (items.size() == items.capacity()) items.reserve(items.capacity() + kGrowth);
  items.push_back(entry);
}

// Takes the object's entry off the list; the last entry takes its place.
template <class Entry>
void RemoveOnce(std::vector<Entry>& items, const CollisionObject& object) {
  const auto same = [&](const Entry& e) { return ObjectOf(e) == &object; };
  const auto found = std::find_if(items.begin(), items.end(), same);
  if (found == items.end()) return;
  *found = items.back();
  items.pop_back();
}

bool PassesSlabs(const CollisionObject& object, const Vector3& centre, float radius) {
  if (!object.slabs) return true;
  const CollisionObject::SlabBounds& slabs = *object.slabs;
  for (std::size_t d = 0; d < 6; ++d) {
    const float g = centre.x * kSlabDirections[d][0] + centre.y * kSlabDirections[d][1] +
                    centre.z * kSlabDirections[d][2];
    // Along each direction the sphere runs from g - radius to g + radius, and a gap on one
    // direction is enough to reject. With bounds 2 and 5 and radius 1, g = 0.5 fails because 1.5
    // is below 2, while g = 1 just touches and passes.
    if (g + radius < slabs[2 * d] || g - radius > slabs[2 * d + 1]) return false;
  }
  return true;
}

}  // namespace

SearchGrid::~SearchGrid() { Clear(); }

void SearchGrid::Build() { Build(LoadedTrackScene()); }

void SearchGrid::Build(const Scene* scene) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  // The box starts inside out, so with no scene or no fitting instance it fails the test below.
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
  // The grid does not use height, yet a box flat in y is refused too; for x and z the test also
  // prevents a division by zero. A width from -400 to 400 gives a scale of 0.01, so x = 250 is 6.5
  // cells in and falls in cell 6.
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
  const auto empty = [](Cell& cell) {
    // Swapping with an empty vector gives the memory back, which clear would not; the objects are
    // not owned and live on.
    for (auto& list : cell.objects) std::vector<CollisionObject*>().swap(list);
    std::vector<ListedSphere>().swap(cell.spheres);
  };
  for (Cell& cell : cells_) empty(cell);
  empty(overflow_);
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
    // The sphere list has no slot in cell.objects, so it must be told apart before list serves as
    // an index.
    if (list == kSphereList)
      AppendOnce(cell.spheres, ListedSphere{object.centre, object.radius, &object}, object);
    else
      AppendOnce(cell.objects[static_cast<std::size_t>(list)], &object, object);
  };
  const IndexRange range = Range(object.centre, object.radius);
  for (std::int32_t ix = range.ix0; ix <= range.ix1; ++ix)
    for (std::int32_t iz = range.iz0; iz <= range.iz1; ++iz) append(cells_[static_cast<std::size_t>(ix * kCells + iz)]);
  if (range.out) append(overflow_);
}

void SearchGrid::Remove(List list, CollisionObject& object) {
  const auto remove = [&](Cell& cell) {
    if (list == kSphereList)
      RemoveOnce(cell.spheres, object);
    else
      RemoveOnce(cell.objects[static_cast<std::size_t>(list)], object);
  };
  // Searches every cell instead of the present range, because the object may have moved since it
  // was listed and would leave stale pointers behind.
  for (Cell& cell : cells_) remove(cell);
  remove(overflow_);
}

void SearchGrid::ClearMoving() {
  // Here clear keeps each vector's capacity, so the lists can be refilled without new memory up to
  // their earlier size.
  for (Cell& cell : cells_) cell.objects[kMovingList].clear();
  overflow_.objects[kMovingList].clear();
}

void SearchGrid::VisitCell(Cell& cell, List list, const Vector3& centre, float radius,
                           const std::function<void(CollisionObject&)>& visit) {
  const auto within = [&](const Vector3& at, float reachOf) {
    const float reach = radius + reachOf;
    const Vector3 d = at - centre;
    return d.LengthSquared() <= reach * reach;
  };
  // A visit may not change the lists of the query; indices keep it safe
  // should it append all the same.
  if (list == kSphereList) {
    const std::vector<ListedSphere>& spheres = cell.spheres;
    for (std::size_t k = 0; k < spheres.size(); ++k) {
      if (!within(spheres[k].centre, spheres[k].radius)) continue;
      CollisionObject& object = *spheres[k].object;
      if (object.queryStamp == queryStamp_) continue;
      // Queries must not nest: one started from a visit would skip the objects stamped here, and
      // its raised stamp would make this query visit them again.
      object.queryStamp = queryStamp_;
      visit(object);
    }
    return;
  }
  std::vector<CollisionObject*>& items = cell.objects[static_cast<std::size_t>(list)];
  for (std::size_t k = 0; k < items.size(); ++k) {
    // Reads the object's present sphere, but only in the cells where it was listed; one that has
    // moved must be listed again to be found.
    CollisionObject& object = *items[k];
    if (!within(object.centre, object.radius) || object.queryStamp == queryStamp_) continue;
    object.queryStamp = queryStamp_;
    visit(object);
  }
}

void SearchGrid::Visit(List list, const Vector3& centre, float radius,
                       const std::function<void(CollisionObject&)>& visit) {
  const IndexRange range = Range(centre, radius);
  for (std::int32_t ix = range.ix0; ix <= range.ix1; ++ix)
    for (std::int32_t iz = range.iz0; iz <= range.iz1; ++iz)
      VisitCell(cells_[static_cast<std::size_t>(ix * kCells + iz)], list, centre, radius, visit);
  if (range.out) VisitCell(overflow_, list, centre, radius, visit);
}

void SearchGrid::ForEachNear(List list, const Vector3& centre, float radius,
                             const std::function<void(CollisionObject&)>& visit) {
  Visit(list, centre, radius, visit);
  // Without a new stamp the next query would skip everything this one visited.
  ++queryStamp_;
}

void SearchGrid::QueryLooseContacts(LooseBody& body, const Vector3& centre, float radius) {
  const auto contact = [&](CollisionObject& object) {
    if (object.IsLoose() && object.Body() != &body) body.AddObjectContact(object);
  };
  // Both lists share one stamp, so an object on both is handled once, from the moving list.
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
  // The instance stands still through the query: its points are posed
  // once, when the first object within reach needs them.
  bool posed = false;
  ForEachNear(kSphereList, centre, radius, [&](CollisionObject& object) {
    Instance* other = object.SceneInstance();
    if (other == nullptr || !PassesSlabs(object, centre, radius)) return;
    if (!posed && other != &instance) {
      PoseCollisionPoints(instance);
      posed = true;
    }
    TestPosedInstanceCollision(instance, *other, kTestFaces);
  });
}

std::int32_t SearchGrid::CellCount(std::int32_t ix, std::int32_t iz, List list) const {
  // There is no range check: ix and iz must be 0 to 7.
  return ListSize(cells_[static_cast<std::size_t>(ix * kCells + iz)], list);
}

std::int32_t SearchGrid::OverflowCount(List list) const { return ListSize(overflow_, list); }

std::int32_t SearchGrid::ListSize(const Cell& cell, List list) {
  const std::size_t size =
      list == kSphereList ? cell.spheres.size() : cell.objects[static_cast<std::size_t>(list)].size();
  return static_cast<std::int32_t>(size);
}
