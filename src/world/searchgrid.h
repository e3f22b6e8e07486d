#pragma once
// SearchGrid: finds the collision objects near a point quickly. The
// circuit's ground plan is split into an even 8 by 8 grid, and anything
// reaching past the plan's edge goes to one extra cell. Every cell keeps
// three lists: objects in motion, loose or special objects at rest, and
// the fixed scenery whose bounding sphere reaches into it. A query looks
// only at the cells its sphere covers, and marks each object it has seen,
// so an object kept by several cells is looked at once.
//
// The fixed scenery never moves: its lists keep a copy of each object's
// sphere beside it, so a query tests the spheres in one sweep through
// memory instead of reading every object. (An object of the sphere list
// must not change its sphere while listed.)
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/services/world.h"
#include "foundation/math/vector3.h"

class CollisionCar;
class CollisionObject;
class LooseBody;
struct Instance;
struct Scene;

class SearchGrid : public SearchGridService {
 public:
  static constexpr std::int32_t kCells = 8;
  enum List : std::int32_t { kMovingList = 0, kStaticList = 1, kSphereList = 2 };

  // The cells a sphere covers; out when any side reaches beyond the grid.
  struct IndexRange {
    std::int32_t ix0 = 0, ix1 = 0, iz0 = 0, iz1 = 0;
    bool out = false;
  };

  SearchGrid() = default;
  ~SearchGrid() override;
  SearchGrid(const SearchGrid&) = delete;
  SearchGrid& operator=(const SearchGrid&) = delete;

  // Fits the grid to the loaded track scene.
  void Build() override;
  // Fits the grid to the collision targets of the scene that are not
  // moveable; keeps the old extents when they give no volume.
  void Build(const Scene* scene);
  void Clear() override;

  IndexRange Range(const Vector3& centre, float radius) const;

  void InsertMoving(CollisionObject& object) { Insert(kMovingList, object); }
  void InsertStatic(CollisionObject& object) { Insert(kStaticList, object); }
  void InsertSphere(CollisionObject& object) { Insert(kSphereList, object); }
  void RemoveMoving(CollisionObject& object) { Remove(kMovingList, object); }
  void RemoveStatic(CollisionObject& object) { Remove(kStaticList, object); }
  void ClearMoving();

  // The loose objects a loose body may touch.
  void QueryLooseContacts(LooseBody& body, const Vector3& centre, float radius);
  // The objects near a car: each tests itself against the car.
  void QueryVehicleContacts(CollisionCar& car, const Vector3& centre, float radius);
  // The static scene instances near an instance: its collision points are
  // tested against each.
  void QueryInstances(Instance& instance, const Vector3& centre, float radius);

  // The objects of a list within reach of the sphere, each once; the three
  // queries are made of it.
  void ForEachNear(List list, const Vector3& centre, float radius,
                   const std::function<void(CollisionObject&)>& visit);

  // Read-outs for checks.
  std::int32_t CellCount(std::int32_t ix, std::int32_t iz, List list) const;
  std::int32_t OverflowCount(List list) const;
  float MinX() const { return minX_; }
  float MinZ() const { return minZ_; }
  float ScaleX() const { return scaleX_; }
  float ScaleZ() const { return scaleZ_; }

 private:
  // An object of the sphere list with the sphere it was listed with.
  struct ListedSphere {
    Vector3 centre;
    float radius = 0.0f;
    CollisionObject* object = nullptr;
  };
  struct Cell {
    std::array<std::vector<CollisionObject*>, 2> objects;  // the moving and the static list
    std::vector<ListedSphere> spheres;
  };

  void Insert(List list, CollisionObject& object);
  void Remove(List list, CollisionObject& object);
  // Visits the cells of the range, then the overflow; does not end the query.
  void Visit(List list, const Vector3& centre, float radius, const std::function<void(CollisionObject&)>& visit);
  // Calls visit with every object of the list within reach of the sphere and
  // not yet seen by this query, in list order.
  void VisitCell(Cell& cell, List list, const Vector3& centre, float radius,
                 const std::function<void(CollisionObject&)>& visit);
  static std::int32_t ListSize(const Cell& cell, List list);

  std::array<Cell, kCells * kCells> cells_;
  Cell overflow_;
  float minX_ = 0.0f;
  float scaleX_ = 0.0f;
  float minZ_ = 0.0f;
  float scaleZ_ = 0.0f;
  std::int32_t queryStamp_ = 0;
};
