// The placeholder car of a slot without a graphics description: a free car
// of the network session's pool, else one loaded from the placeholder scene,
// else a box body on four box tyres made on the spot.
#include <array>

#include "app/services/scene.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/meshops.h"
#include "engine/primitives/primitive.h"
#include "engine/scenefiles/actorregistry.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/lasterror.h"
#include "scene/vidman.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

constexpr Vector3 kBodyHalfSize{0.75f, 0.55f, 1.75f};
constexpr Vector3 kTyreHalfSize{0.15f, 0.32f, 0.32f};
constexpr std::array<const char*, 4> kTyres{"LFTIRE", "RFTIRE", "LRTIRE", "RRTIRE"};
constexpr std::array<Vector3, 4> kTyrePlaces{
    {{0.75f, -0.25f, -1.5f}, {-0.75f, -0.25f, -1.5f}, {0.75f, -0.25f, 1.5f}, {-0.75f, -0.25f, 1.5f}}};

float Signed(float size, float sign) { return sign < 0.0f ? -size : size; }

// Every vertex of the instance's first mesh to the corner of the box of the
// given half size on its own side of each axis.
void ShapeBox(Instance& instance, const Vector3& half) {
  if (instance.meshes.empty()) return;
  Mesh& mesh = *instance.meshes.front();
  const std::int32_t count = GetMeshVertexTotal(mesh);
  for (std::int32_t n = 0; n < count; ++n) {
    Vector3 p;
    GetMeshVertexPosition(mesh, n, &p.x, &p.y, &p.z);
    p = {Signed(half.x, p.x), Signed(half.y, p.y), Signed(half.z, p.z)};
    SetMeshVertexPosition(mesh, n, &p.x, &p.y, &p.z);
  }
  ComputeMeshFaceBounds(mesh);
  ComputeMeshBounds(mesh, true);
}

}  // namespace

bool VehicleGraphics::TakePlaceholder(bool primitivesToo) {
  NetVehicleScenes& pool = owner_.Manager().netVehicleScenes;
  root.instance = pool.Acquire();
  fromPool_ = root.instance != nullptr;
  if (root.instance == nullptr) {
    root.instance = NetVehicleScenes::LoadScene();
    if (root.instance != nullptr) Linked<SceneEngineService>().ShowInstance(root.instance, true);
  }
  if (root.instance == nullptr && primitivesToo) root.instance = BuildPrimitiveCar();
  return root.instance != nullptr;
}

Instance* VehicleGraphics::BuildPrimitiveCar() {
  Scene* scene = TrackScene();
  Instance* body = nullptr;
  if (CreatePrimitive(scene, &body, "PLACEHOLDER", nullptr, kPrimitiveBox, 0) != 0) {
    TRACE(1, "Unable to create primitive %s, LFTIRE, RFTIRE, LRTIRE, or RRTIRE: %s", "PLACEHOLDER",
          lastError.errorText);
    return nullptr;
  }
  body->flags |= Instance::kMoveable;
  SetInstancePose(*body, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  body->actor = FindActor("VEHICLE");
  ShapeBox(*body, kBodyHalfSize);
  vidMan_.runtimeInstances.Adopt(body);
  for (std::size_t w = 0; w < kTyres.size(); ++w) {
    Instance* tyre = nullptr;
    if (CreatePrimitive(scene, &tyre, kTyres[w], nullptr, kPrimitiveBox, 0) != 0) {
      TRACE(1, "Unable to create primitive %s, LFTIRE, RFTIRE, LRTIRE, or RRTIRE: %s", "PLACEHOLDER",
            lastError.errorText);
      vidMan_.runtimeInstances.Destroy(body);
      return nullptr;
    }
    tyre->flags |= Instance::kMoveable;
    AttachInstance(*body, *tyre);
    ShapeBox(*tyre, kTyreHalfSize);
    SetInstancePosition(*tyre, kTyrePlaces[w].x, kTyrePlaces[w].y, kTyrePlaces[w].z);
  }
  return body;
}
