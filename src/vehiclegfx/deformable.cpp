/*
 * Dents the vertices of one part in place, writing straight into the meshes' own vertex bytes. The
 * constructor records each editable vertex at rest, with its limit, its neighbouring faces and the
 * force fields it could reach. AddImpact and AddRepair put events into a time-ordered list, and
 * RecomputeTo turns list and time into a shape: forward it applies further events, backward over
 * an event it returns to rest and replays. RefreshNormals runs after the positions are final,
 * since it computes normals from the moved faces. The stored byte pointers need the meshes' vertex
 * storage to stay where it is.
 */
#include "vehiclegfx/deformable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/instances/instance.h"
#include "engine/meshes/meshops.h"
#include "vehiclegfx/graphicspart.h"

namespace {

constexpr float kFaceMargin = 0.005f;
constexpr float kCornerReachSquared = 0.000025f;
constexpr float kPartialRepairSquared = Deformable::kPartialRepairReach * Deformable::kPartialRepairReach;
// The drop key of a repair that may not go first.
constexpr float kKeptRepairKey = 1.7014117e38f;
// Bytes of an interleaved vertex: position, normal, diffuse colour.
constexpr std::size_t kNormalAt = 12;
constexpr std::size_t kColourAt = 24;
constexpr std::int32_t kLeastStride = 28;

Vector3 PositionOf(const Deformable::Vertex& v) {
  Vector3 p;
  std::memcpy(&p, v.bytes, sizeof p);
  return p;
}
void SetPosition(Deformable::Vertex& v, const Vector3& p) { std::memcpy(v.bytes, &p, sizeof p); }
void SetNormal(Deformable::Vertex& v, const Vector3& n) { std::memcpy(v.bytes + kNormalAt, &n, sizeof n); }

Vector3 FaceNormal(const Mesh& mesh, std::int32_t face) {
  Vector3 a, b, c;
  GetFaceVertices(mesh, face, &a, &b, &c);
  Vector3 n;
  n.Cross(c - a, b - a);
  n.NormaliseSafe();
  return n;
}

// Rounding room on the z window of the vertices an impact can reach.
constexpr float kWindowSlack = 1e-3f;

// Moves p back along the line from rest until it is at most reach from it.
Vector3 Clamped(const Vector3& rest, const Vector3& p, float reachSquared) {
  // With reachSquared 0.01 and p 0.2 from rest, squared is 0.04 and the factor is sqrt(0.25), so p
  // ends 0.1 away. A p within reach returns before the division, which keeps a zero distance out
  // of it.
  const Vector3 away = p - rest;
  const float squared = away.LengthSquared();
  if (!(squared > reachSquared)) return p;
  return rest + away * std::sqrt(reachSquared / squared);
}

// Whether a mesh's vertices are interleaved records this code can edit.
bool Editable(const Mesh& mesh) {
  if ((mesh.flags & Mesh::kCollTarget) != 0 || mesh.sections.empty()) return false;
  return std::all_of(mesh.sections.begin(), mesh.sections.end(), [](const MeshSection& section) {
    return section.Stride() >= kLeastStride &&
           section.vertices.size() >= static_cast<std::size_t>(section.vertexCount) *
                                          static_cast<std::size_t>(section.Stride());
  });
}

}  // namespace

Deformable::Deformable(GraphicsPart& part, const DamageGraphicsSettings& settings) : part_(part) {
  if (part.instance == nullptr) return;
  const Vector3 origin = PartOrigin();
  for (const std::unique_ptr<Mesh>& owned : part.instance->meshes) {
    Mesh& mesh = *owned;
    if (!Editable(mesh)) continue;
    MeshVertices& entry = meshes_.emplace_back();
    entry.mesh = &mesh;
    const std::int32_t count = GetMeshVertexTotal(mesh);
    entry.vertices.reserve(static_cast<std::size_t>(count));
    for (std::int32_t n = 0; n < count; ++n) {
      std::uint8_t* bytes = GetMeshVertexPointer(mesh, n, 1);
      if (bytes == nullptr) continue;
      Vertex& v = entry.vertices.emplace_back();
      v.bytes = bytes;
      v.rest = PositionOf(v);
      std::memcpy(&v.restNormal, v.bytes + kNormalAt, sizeof v.restNormal);
      std::memcpy(&v.restColour, v.bytes + kColourAt, sizeof v.restColour);
      v.limitSquared = settings.defaultLimitSquared;
      // Spheres are given in the car's frame, so the part's origin is taken off first. Where
      // several cover a vertex the smallest limit wins, and a sphere never raises the default.
      for (const DamageGraphicsSettings::RestrictionSphere& sphere : settings.restrictions)
        if (sphere.radiusSquared > (sphere.centre - origin - v.rest).LengthSquared())
          v.limitSquared = std::min(v.limitSquared, sphere.limitSquared);
    }
    // Sorting has to come before FindAdjacentFaces, which searches by rest z, and before the force
    // fields below take pointers, which a later sort would leave on other vertices.
    std::stable_sort(entry.vertices.begin(), entry.vertices.end(),
                     [](const Vertex& a, const Vertex& b) { return a.rest.z < b.rest.z; });
    for (const Vertex& v : entry.vertices) entry.reach = std::max(entry.reach, std::sqrt(v.limitSquared));
    FindAdjacentFaces(entry);
  }
  for (const DamageGraphicsSettings::ForceFieldSphere& sphere : settings.forceFields) {
    ForceField& field = forceFields_.emplace_back();
    field.centre = sphere.centre - origin;
    field.radiusSquared = sphere.radiusSquared;
    const float radius = std::sqrt(sphere.radiusSquared);
    for (MeshVertices& entry : meshes_)
      for (Vertex& v : entry.vertices)
        if ((v.rest - field.centre).Length() < radius + std::sqrt(v.limitSquared)) field.affected.push_back(&v);
  }
}

Vector3 Deformable::PartOrigin() const { return part_.local ? part_.position : Vector3{}; }

// Corners are matched to vertices by place, not by index, so coinciding vertices list each other's
// faces. It compares rest positions with the mesh's present corners and so must run before any
// dent.
void Deformable::FindAdjacentFaces(MeshVertices& entry) {
  const Mesh& mesh = *entry.mesh;
  std::vector<Vertex>& vertices = entry.vertices;
  for (std::int32_t f = 0; f < static_cast<std::int32_t>(mesh.faces.size()); ++f) {
    Vector3 corners[3];
    GetFaceVertices(mesh, f, &corners[0], &corners[1], &corners[2]);
    const Vector3 normal = FaceNormal(mesh, f);
    const Vector3 centre = (corners[0] + corners[1] + corners[2]) * (1.0f / 3.0f);
    float radius = 0.0f;
    for (const Vector3& corner : corners) radius = std::max(radius, (corner - centre).Length());
    const float low = std::min({corners[0].z, corners[1].z, corners[2].z}) - kFaceMargin;
    const float high = std::max({corners[0].z, corners[1].z, corners[2].z}) + kFaceMargin;
    auto it = std::lower_bound(vertices.begin(), vertices.end(), low,
                               [](const Vertex& v, float z) { return v.rest.z < z; });
    for (; it != vertices.end() && it->rest.z <= high; ++it) {
      Vertex& v = *it;
      if (std::fabs(v.rest.x - centre.x) > radius + kFaceMargin) continue;
      const bool corner = std::any_of(std::begin(corners), std::end(corners), [&v](const Vector3& c) {
        return (c - v.rest).LengthSquared() < kCornerReachSquared;
      });
      if (!corner || !(v.rest.Dot(normal) > 0.0f) || v.faceCount >= kMaxFaces) continue;
      // Faces with an identical normal are listed once, so a flat quad split into two triangles
      // does not pull the average its way twice.
      const bool sameNormal = std::any_of(v.faces.begin(), v.faces.begin() + v.faceCount, [&](std::int32_t other) {
        const Vector3 listed = FaceNormal(mesh, other);
        return listed.x == normal.x && listed.y == normal.y && listed.z == normal.z;
      });
      if (!sameNormal) v.faces[static_cast<std::size_t>(v.faceCount++)] = f;
    }
  }
}

void Deformable::AddImpact(float time, const Vector3& point, const Vector3& direction) {
  const float magnitude = direction.Length();
  if (!(magnitude > 0.0f)) return;
  DamageEvent event;
  event.kind = DamageEvent::kImpact;
  event.time = time;
  event.position = point - PartOrigin();
  event.direction = direction;
  event.magnitude = magnitude;
  AddEvent(event);
}

void Deformable::AddRepair(float time, bool full) {
  if (eventCount_ == 0) return;
  DamageEvent event;
  event.kind = full ? DamageEvent::kFullRepair : DamageEvent::kPartialRepair;
  event.time = time;
  AddEvent(event);
}

void Deformable::AddEvent(const DamageEvent& event) {
  // An event equal in every field is already listed, so only the time moves.
  if (std::find(events_.begin(), events_.begin() + eventCount_, event) != events_.begin() + eventCount_) {
    RecomputeTo(event.time);
    return;
  }
  if (eventCount_ == kMaxEvents) DropOneEvent();
  // An event goes in after those of the same time, so equal times keep their order of arrival.
  std::int32_t at = 0;
  while (at < eventCount_ && events_[static_cast<std::size_t>(at)].time <= event.time) ++at;
  std::move_backward(events_.begin() + at, events_.begin() + eventCount_, events_.begin() + eventCount_ + 1);
  events_[static_cast<std::size_t>(at)] = event;
  ++eventCount_;
  RecomputeTo(event.time, at);
}

// The event with the lowest key goes, the earliest among equals. Impacts count by magnitude; a
// repair right after another repair, or a full repair heading the list, has key -1 and goes before
// any impact. Impacts of 0.3 and 0.1, a partial repair and an impact of 0.2 lose the 0.1. The list
// must not be empty.
void Deformable::DropOneEvent() {
  std::int32_t weakest = 0;
  float weakestKey = 0.0f;
  for (std::int32_t n = 0; n < eventCount_; ++n) {
    const DamageEvent& event = events_[static_cast<std::size_t>(n)];
    float key = event.magnitude;
    if (event.kind != DamageEvent::kImpact) {
      const bool afterRepair = n > 0 && events_[static_cast<std::size_t>(n - 1)].kind != DamageEvent::kImpact;
      const bool leadingFull = n == 0 && event.kind == DamageEvent::kFullRepair;
      key = afterRepair || leadingFull ? -1.0f : kKeptRepairKey;
    }
    if (n == 0 || key < weakestKey) {
      weakest = n;
      weakestKey = key;
    }
  }
  std::move(events_.begin() + weakest + 1, events_.begin() + eventCount_, events_.begin() + weakest);
  --eventCount_;
}

// Impacts are clamped as they are applied and cannot be subtracted, so going back over an event
// means replaying from rest. With the current time 50 and one event at 30, a call for 40 only
// moves the clock, while a call for 20 resets the vertices and applies nothing.
void Deformable::RecomputeTo(float t, std::int32_t start) {
  bool changed = false;
  if (t < currentTime_) {
    const bool undone = std::any_of(events_.begin(), events_.begin() + eventCount_, [&](const DamageEvent& e) {
      return e.time > t && e.time <= currentTime_;
    });
    if (!undone) {
      currentTime_ = t;
      return;
    }
    ResetVertices();
    changed = true;
    // From rest every event up to t is needed, whatever index the caller gave.
    start = 0;
  }
  if (start < 0) {
    start = 0;
    while (start < eventCount_ && !(events_[static_cast<std::size_t>(start)].time > currentTime_)) ++start;
  }
  currentTime_ = t;
  for (std::int32_t n = start; n < eventCount_; ++n) {
    const DamageEvent& event = events_[static_cast<std::size_t>(n)];
    if (event.time > t) break;
    Apply(event);
    changed = true;
  }
  if (changed) RefreshNormals();
}

// RecomputeTo(0) can leave events timed at or before 0 applied, so the vertices are put to rest
// after it. Old entries stay in events_, but eventCount_ keeps them out of use.
void Deformable::Reset() {
  RecomputeTo(0.0f);
  ResetVertices();
  RefreshNormals();
  currentTime_ = 0.0f;
  eventCount_ = 0;
}

// Positions only: RefreshNormals must follow to bring back normals and colours.
void Deformable::ResetVertices() {
  for (MeshVertices& entry : meshes_)
    for (Vertex& v : entry.vertices) SetPosition(v, v.rest);
}

void Deformable::Apply(const DamageEvent& event) {
  switch (event.kind) {
    case DamageEvent::kFullRepair: ResetVertices(); break;
    case DamageEvent::kPartialRepair: ApplyPartialRepair(); break;
    default: ApplyImpact(event); break;
  }
}

void Deformable::ApplyPartialRepair() {
  // A vertex 0.2 from rest ends 0.075 away on the same line; one displaced by less keeps its dent.
  for (MeshVertices& entry : meshes_)
    for (Vertex& v : entry.vertices) SetPosition(v, Clamped(v.rest, PositionOf(v), kPartialRepairSquared));
}

void Deformable::ApplyImpact(const DamageEvent& event) {
  const float radius = event.magnitude + kImpactReach;
  for (MeshVertices& entry : meshes_) {
    // No vertex strays further than its mesh's reach from rest, so only
    // those resting within that and the impact's radius along z can be hit.
    const float window = radius + entry.reach + kWindowSlack;
    const auto first = std::lower_bound(entry.vertices.begin(), entry.vertices.end(), event.position.z - window,
                                        [](const Vertex& v, float z) { return v.rest.z < z; });
    for (auto at = first; at != entry.vertices.end() && at->rest.z <= event.position.z + window; ++at) {
      Vertex& v = *at;
      const Vector3 p = PositionOf(v);
      const float distance = (p - event.position).Length();
      if (!(distance < radius)) continue;
      // The push fades linearly from the full direction at the point to nothing at the radius:
      // magnitude 0.38 gives radius 0.5, and a vertex 0.25 away moves by half of direction.
      // Distance is taken from the dented position, so the order of impacts matters.
      SetPosition(v, Clamped(v.rest, p + event.direction * (1.0f - distance / radius), v.limitSquared));
    }
  }
  KeepOutOfForceFields();
}

void Deformable::KeepOutOfForceFields() {
  for (ForceField& field : forceFields_) {
    for (Vertex* v : field.affected) {
      const Vector3 p = PositionOf(*v);
      const Vector3 moved = p - v->rest;
      if (moved.IsZero()) continue;
      const Vector3 fromCentre = v->rest - field.centre;
      const float restSquared = fromCentre.LengthSquared();
      // A vertex resting inside the sphere gets a sphere shrunk to its own rest distance. Then c
      // is 0, one root is 0, and a push inwards ends back at rest.
      const float radiusSquared = restSquared < field.radiusSquared ? restSquared : field.radiusSquared;
      const float squared = (p - field.centre).LengthSquared();
      if (!(squared > 0.0f && squared < radiusSquared)) continue;
      // rest + s * moved on the sphere: a s^2 + b s + c = 0.
      const float a = moved.LengthSquared();
      const float b = 2.0f * moved.Dot(fromCentre);
      const float c = restSquared - radiusSquared;
      const float discriminant = b * b - 4.0f * a * c;
      if (!(a > 0.0f) || discriminant < 0.0f) continue;
      const float root = std::sqrt(discriminant);
      const float s1 = (-b - root) / (2.0f * a);
      const float s2 = (-b + root) / (2.0f * a);
      // The smaller size of s is the crossing nearer to rest. A vertex resting 2 from the centre
      // of a sphere of radius 1 and pushed 1.5 straight in gives a = 2.25, b = -6, c = 3 and roots
      // 2/3 and 2; 2/3 puts it on the near side, 1 from the centre.
      const float s = std::fabs(s1) < std::fabs(s2) ? s1 : s2;
      SetPosition(*v, v->rest + moved * s);
    }
  }
}

void Deformable::RefreshNormals() {
  for (MeshVertices& entry : meshes_) {
    Mesh& mesh = *entry.mesh;
    for (Vertex& v : entry.vertices) {
      const Vector3 p = PositionOf(v);
      // An exact comparison works because going to rest copies v.rest back bit for bit.
      if (p.x == v.rest.x && p.y == v.rest.y && p.z == v.rest.z) {
        SetNormal(v, v.restNormal);
        std::memcpy(v.bytes + kColourAt, &v.restColour, sizeof v.restColour);
        continue;
      }
      Vector3 sum;
      for (std::int32_t k = 0; k < v.faceCount; ++k) sum += FaceNormal(mesh, v.faces[static_cast<std::size_t>(k)]);
      if (sum.Length() > 0.0f) {
        sum.Normalise();
        SetNormal(v, sum);
      }
    }
    // The vertices were changed in place, so what the mesh derived from them has to count as out
    // of date.
    mesh.flags &= ~(Mesh::kDeviceDataCurrent | Mesh::kWorldBoxValid | Mesh::kWorldCentreValid);
    for (MeshSection& section : mesh.sections) section.flags |= MeshSection::kVertexDataChanged;
    mesh.faceGrid.reset();
  }
}
