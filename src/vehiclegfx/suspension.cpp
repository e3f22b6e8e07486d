// The suspension arms drawn between body and wheel: at load each wheel
// takes the vertices of its suspension mesh with how much each follows the
// wheel (none at the body, fully at the hub); each frame they move with
// the wheel's travel and camber.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/meshops.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

// Suspensions move only on cars this near the camera (50 m).
constexpr float kSuspensionDistanceSquared = 2500.0f;

// The last mesh of the instance drawn from close by; null when none is.
Mesh* NearMesh(const Instance& instance) {
  Mesh* found = nullptr;
  for (const std::unique_ptr<Mesh>& mesh : instance.meshes)
    if (mesh->lodIn == 0.0f) found = mesh.get();
  return found;
}

void InstanceFrame(const Instance& instance, Vector3& position, Matrix3& rotation) {
  Vector3 angles;
  GetInstancePose(instance, &position.x, &position.y, &position.z, &angles.x, &angles.y, &angles.z);
  Matrix3::FromAngles(angles, rotation);
}

}  // namespace

void VehicleGraphics::PrepareSuspension() {
  for (std::int32_t w = 0; w < kWheelCount; ++w) {
    WheelGraphics& wheel = wheels[static_cast<std::size_t>(w)];
    const bool shared = wheel.suspension == nullptr;
    Instance* instance = shared ? named[kSuspension] : wheel.suspension;
    wheel.restDepth = wheel.tyre.position.z;
    wheel.suspensionVertices.clear();
    wheel.suspensionMesh = nullptr;
    if (instance == nullptr) continue;
    Mesh* mesh = NearMesh(*instance);
    if (mesh == nullptr) {
      TRACE(1, "Disabling suspension deformation because instance has no mesh with an LOD switch in of 0.0");
      (shared ? named[kSuspension] : wheel.suspension) = nullptr;
      continue;
    }
    Vector3 at;
    Matrix3 turn;
    InstanceFrame(*instance, at, turn);
    struct Counted {
      std::uint8_t* bytes;
      Vector3 rest;
      Vector3 inCar;
    };
    std::vector<Counted> counted;
    float least = FLT_MAX;
    float most = 0.0f;
    const std::int32_t count = GetMeshVertexTotal(*mesh);
    for (std::int32_t n = 0; n < count; ++n) {
      std::uint8_t* bytes = GetMeshVertexPointer(*mesh, n, 1);
      if (bytes == nullptr) continue;
      Vector3 rest;
      std::memcpy(&rest, bytes, sizeof rest);
      Vector3 inCar;
      turn.TransformPoint(at, rest, inCar);
      if (shared && NearestWheel(inCar) != w) continue;
      least = std::min(least, std::fabs(inCar.x));
      most = std::max(most, std::fabs(inCar.x));
      counted.push_back({bytes, rest, inCar});
    }
    if (counted.empty()) continue;
    const float span = most - least;
    const float inner = least + span * wheel.suspensionConnection[0];
    const float outer = least + span * wheel.suspensionConnection[1];
    for (const Counted& c : counted) {
      WheelGraphics::SuspensionVertex v;
      v.bytes = c.bytes;
      v.rest = c.rest;
      wheel.tyre.orientation.TransformTransposed(c.inCar - wheel.tyre.position, v.fromTyre);
      v.weight = outer > inner ? std::clamp((std::fabs(c.inCar.x) - inner) / (outer - inner), 0.0f, 1.0f) : 0.0f;
      wheel.suspensionVertices.push_back(v);
    }
    wheel.suspensionMesh = mesh;
  }
}

void VehicleGraphics::UpdateSuspension(std::int32_t n) {
  if (n < 0 || n >= kWheelCount) return;
  WheelGraphics& wheel = wheels[static_cast<std::size_t>(n)];
  Instance* instance = wheel.suspension != nullptr ? wheel.suspension : named[kSuspension];
  if (!wheel.tyre.IsAttached() || instance == nullptr || wheel.suspensionVertices.empty()) return;
  Vector3 at;
  Matrix3 turn;
  InstanceFrame(*instance, at, turn);
  // The spindle's camber as a turn about the car's long axis.
  float c = wheel.spindle.orientation.m[0][1];
  float d = wheel.spindle.orientation.m[1][1];
  const float length = std::sqrt(c * c + d * d);
  if (length > 0.0f) {
    c /= length;
    d /= length;
  } else {
    c = 0.0f;
    d = 1.0f;
  }
  Matrix3 camber = Matrix3::Identity();
  camber.m[0][0] = d;
  camber.m[0][1] = c;
  camber.m[1][0] = -c;
  camber.m[1][1] = d;
  Vector3 hub;
  turn.WorldToLocal(at, {wheel.tyre.position.x, wheel.tyre.position.y, wheel.restDepth}, hub);
  for (const WheelGraphics::SuspensionVertex& v : wheel.suspensionVertices) {
    Vector3 local, cambered;
    turn.TransformTransposed(v.fromTyre, local);
    camber.Transform(local, cambered);
    const Vector3 target = cambered + hub;
    const Vector3 moved = v.rest + (target - v.rest) * v.weight;
    std::memcpy(v.bytes, &moved, sizeof moved);
  }
  if (Mesh* mesh = wheel.suspensionMesh) {
    mesh->flags &= ~(Mesh::kDeviceDataCurrent | Mesh::kWorldBoxValid | Mesh::kWorldCentreValid);
    for (MeshSection& section : mesh->sections) section.flags |= MeshSection::kVertexDataChanged;
  }
}

void VehicleGraphics::UpdateSuspensions(const FrameView& view) {
  if (!view.viewedCar || Linked<PlayerFileItems>().playerDetail.value <= 0) return;
  if (!(view.cameraDistanceSquared < kSuspensionDistanceSquared)) return;
  // Outside all four move; from the cockpit only the front ones are seen,
  // and from a camera on the car the rear ones only for their shadows.
  std::int32_t count = 0;
  if (viewMode == 0) count = kWheelCount;
  if (viewMode == 1) count = 2;
  if (viewMode == 2) count = Linked<PlayerFileItems>().shadowsInTVCockpit.value == 0 ? 2 : kWheelCount;
  for (std::int32_t n = 0; n < count; ++n) UpdateSuspension(n);
}
