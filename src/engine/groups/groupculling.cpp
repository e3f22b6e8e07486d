/*
 * Decides which groups' instances reach the cull callback for a view. With the link method the
 * group around the eye is found first, and it and its links are visited; without such a group,
 * every group that is not storage is tested. A test is a cheap sphere check, refined by the box
 * only when the sphere crosses a plane. Answers stay in the group's flags, and the eye group stays
 * in the scene as the start for the next search.
 */
#include "engine/groups/groupculling.h"

#include "foundation/engine/scenerecords.h"

namespace {

constexpr float kFar = 999999995904.0f;

// Signed distance for a unit normal. Positive means outside for a view plane but inside for a
// group's own planes.
float Side(const Plane& plane, const Vector3& p) { return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d; }

std::uint32_t Answer(SceneGroup& group, std::uint32_t bits) {
  group.flags = (group.flags & ~SceneGroup::kTestBits) | bits;
  return bits;
}

bool InsideBox(const SceneGroup& group, const Vector3& e) {
  for (const Plane& plane : group.planes)
    if (Side(plane, e) < 0.0f) return false;
  return true;
}

bool InsideSphere(const SceneGroup& group, const Vector3& e) {
  return group.radius * group.radius > (e - group.centre).LengthSquared();
}

// The nearest group of the list (first on a tie) that passes.
template <class Pass>
SceneGroup* Nearest(const std::vector<SceneGroup*>& groups, const Vector3& e, Pass&& pass) {
  SceneGroup* best = nullptr;
  // Compared with squared distances, so a group about 1,000,000 units or more from the eye is not
  // picked.
  float bestDistance = kFar;
  for (SceneGroup* group : groups) {
    const float distance = (e - group->centre).LengthSquared();
    if (distance < bestDistance && pass(*group)) {
      best = group;
      bestDistance = distance;
    }
  }
  return best;
}

// Sphere then box; true when the group's instances are to be culled.
bool GroupSeen(SceneGroup& group, const View& view) {
  std::uint32_t answer = TestGroupSphere(group, view);
  if ((answer & SceneGroup::kCrossing) != 0) answer = TestGroupBox(group, view);
  return (answer & (SceneGroup::kInside | SceneGroup::kCrossing)) != 0;
}

}  // namespace

std::uint32_t TestGroupSphere(SceneGroup& group, const View& view) {
  // Clears only the four answer bits; the outside and storage bits tested next lie above them and
  // survive.
  Answer(group, 0);
  if ((group.flags & (SceneGroup::kSphereOutside | SceneGroup::kStorage)) != 0) return Answer(group, SceneGroup::kOutside);
  // Measured to the sphere's near side: distance 120 and radius 15 with a far distance of 100
  // gives 105, beyond; radius 25 gives 95 and goes on.
  if ((view.eye - group.centre).Length() - group.radius > view.farDistance) return Answer(group, SceneGroup::kBeyondFar);
  for (const Plane& plane : view.worldPlanes) {
    const float s = Side(plane, group.centre);
    if (s > group.radius) return Answer(group, SceneGroup::kOutside);
    // With radius 5, s = 7 is outside, s = 3 crosses and s = -8 moves on to the next plane. The
    // first crossing ends the test.
    if (s > -group.radius) return Answer(group, SceneGroup::kCrossing);
  }
  return Answer(group, SceneGroup::kInside);
}

std::uint32_t TestGroupBox(SceneGroup& group, const View& view) {
  Answer(group, 0);
  for (const Plane& plane : view.worldPlanes) {
    int outside = 0;
    for (const Vector3& corner : group.corners)
      if (Side(plane, corner) > 0.0f) ++outside;
    // All eight must be outside the same plane; corners outside different planes do not add up.
    if (outside == 8) return Answer(group, SceneGroup::kOutside);
    if (outside > 0) return Answer(group, SceneGroup::kCrossing);
  }
  return Answer(group, SceneGroup::kInside);
}

SceneGroup* FindEyeGroup(Scene& scene, const View& view) {
  const Vector3& e = view.eye;
  SceneGroup* current = scene.currentGroup;
  // The sphere alone keeps the current group, even when the eye is in another group's box, so the
  // choice does not flip where groups overlap.
  if (current != nullptr && InsideSphere(*current, e)) return current;
  if (current != nullptr && !current->adjacent.empty()) {
    // When no adjacent box holds the eye this becomes null, and the next call searches the whole
    // scene.
    scene.currentGroup = Nearest(current->adjacent, e, [&e](const SceneGroup& g) { return InsideBox(g, e); });
    return scene.currentGroup;
  }
  scene.currentGroup = Nearest(scene.groups, e, [&e](const SceneGroup& g) {
    return (g.flags & SceneGroup::kStorage) == 0 && InsideSphere(g, e) && InsideBox(g, e);
  });
  return scene.currentGroup;
}

std::int32_t CullSceneGroups(Scene& scene, const View& view, const std::function<void(Instance&)>& cull) {
  if ((scene.flags & (Scene::kLinkSingle | Scene::kDynamicGroups)) == 0 || scene.groups.empty()) return 0;
  std::int32_t culled = 0;
  auto visit = [&](SceneGroup& group) {
    if (!GroupSeen(group, view)) {
      ++culled;
      return;
    }
    for (Instance* instance : group.instances) cull(*instance);
  };
  SceneGroup* eyeGroup = (scene.flags & Scene::kLinkSingle) != 0 ? FindEyeGroup(scene, view) : nullptr;
  if (eyeGroup != nullptr) {
    // The eye's own group is passed on untested, and links are followed one step only.
    for (Instance* instance : eyeGroup->instances) cull(*instance);
    for (SceneGroup* linked : eyeGroup->links)
      if (linked != eyeGroup) visit(*linked);
    return culled;
  }
  for (SceneGroup* group : scene.groups)
    if ((group->flags & SceneGroup::kStorage) == 0) visit(*group);
  return culled;
}
