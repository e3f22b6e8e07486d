#pragma once
// Deformable: one car part whose meshes dent. Its shape follows from a
// time-ordered list of impacts and repairs and the time it was brought to,
// so a replay can move the dents back and forth. Each vertex may move at
// most its limit from where it rests, and never into a force-field sphere.
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/math/vector3.h"
#include "vehiclegfx/damagegraphicsfile.h"

struct GraphicsPart;
struct Mesh;

struct DamageEvent {
  enum Kind : std::int32_t { kImpact = 0, kPartialRepair = 1, kFullRepair = 2 };
  std::int32_t kind = kImpact;
  float time = 0.0f;
  Vector3 position;   // the part's own frame
  Vector3 direction;  // how far and which way the hit pushes
  float magnitude = 0.0f;
  bool operator==(const DamageEvent&) const = default;
};

class Deformable {
 public:
  static constexpr std::int32_t kMaxEvents = 20;
  static constexpr std::int32_t kMaxFaces = 7;
  // Vertices farther than this from rest are pulled back to it by a partial
  // repair.
  static constexpr float kPartialRepairReach = 0.075f;
  // An impact reaches this much beyond its magnitude.
  static constexpr float kImpactReach = 0.12f;

  struct Vertex {
    std::uint8_t* bytes = nullptr;  // the mesh vertex: position, normal, colour
    Vector3 rest;
    float limitSquared = 0.0f;
    Vector3 restNormal;
    std::uint32_t restColour = 0;
    std::int32_t faceCount = 0;
    std::array<std::int32_t, kMaxFaces> faces{};  // indices into the mesh's faces
  };
  struct MeshVertices {
    Mesh* mesh = nullptr;
    std::vector<Vertex> vertices;  // sorted by rest z
    float reach = 0.0f;            // the farthest any vertex may move from rest
  };
  struct ForceField {
    Vector3 centre;
    float radiusSquared = 0.0f;
    std::vector<Vertex*> affected;
  };

  // Takes every drawn mesh of the part's instance (collision bodies and
  // meshes without vertex data of their own are left alone).
  Deformable(GraphicsPart& part, const DamageGraphicsSettings& settings);
  Deformable(const Deformable&) = delete;
  Deformable& operator=(const Deformable&) = delete;

  // Impacts at a point of the car's graphics frame (made part-local here);
  // a zero direction adds nothing. Repairs only join a list that holds
  // events.
  void AddImpact(float time, const Vector3& point, const Vector3& direction);
  void AddRepair(float time, bool full);
  // Brings the shape to time t, applying events from index start on (-1:
  // the first event after the current time).
  void RecomputeTo(float t, std::int32_t start = -1);
  // Back to rest at time 0 with no events.
  void Reset();

  GraphicsPart& Part() const { return part_; }
  float CurrentTime() const { return currentTime_; }
  std::int32_t EventCount() const { return eventCount_; }
  const DamageEvent& Event(std::int32_t n) const { return events_[static_cast<std::size_t>(n)]; }
  const std::vector<MeshVertices>& Meshes() const { return meshes_; }

 private:
  void AddEvent(const DamageEvent& event);
  void DropOneEvent();
  void ResetVertices();
  void Apply(const DamageEvent& event);
  void ApplyImpact(const DamageEvent& event);
  void ApplyPartialRepair();
  void KeepOutOfForceFields();
  void RefreshNormals();
  void FindAdjacentFaces(MeshVertices& mesh);
  Vector3 PartOrigin() const;

  GraphicsPart& part_;
  float currentTime_ = 0.0f;
  std::vector<MeshVertices> meshes_;
  std::vector<ForceField> forceFields_;
  std::int32_t eventCount_ = 0;
  std::array<DamageEvent, kMaxEvents> events_{};
};
