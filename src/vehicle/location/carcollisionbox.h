#pragma once
// CarCollisionBox: the car's collision instance. Its mesh is the body other
// cars' feelers meet: the collision body of the car's graphics where it has
// one, else a box over its feeler points. It carries the 13 feeler segments
// (from the centre of mass out to each point) that meet the other cars, the
// signs and the scenery. Body axes about the centre of mass.
#include <array>
#include <memory>

#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"

struct Instance;

class CarCollisionBox {
 public:
  static constexpr std::size_t kFeelers = 13;

  CarCollisionBox();
  ~CarCollisionBox();
  CarCollisionBox(const CarCollisionBox&) = delete;
  CarCollisionBox& operator=(const CarCollisionBox&) = delete;

  // The instance whose collision-target meshes, moved by offset, become the
  // body; null for the box. Takes effect at the next SetFeelers.
  void SetBody(const Instance* source, const Vector3& offset);
  // Rebuilds the body and the segments when the points or the body's
  // source changed.
  void SetFeelers(const std::array<Vector3, kFeelers>& points);
  void SetPose(const Vector3& position, const Matrix3& orientation);
  Instance& Get() { return *instance_; }
  const Instance& Get() const { return *instance_; }
  // The feeler's end in world axes after the last SetPose.
  Vector3 FeelerPoint(std::size_t i) const;
  // Whether the body is the graphics' (else the box).
  bool BodyFromGraphics() const { return fromSource_; }

 private:
  std::unique_ptr<Instance> instance_;
  std::array<Vector3, kFeelers> points_{};
  bool built_ = false;
  const Instance* source_ = nullptr;
  Vector3 sourceOffset_;
  std::size_t sourceMeshes_ = 0;
  bool fromSource_ = false;
  Vector3 position_;
  Matrix3 orientation_ = Matrix3::Identity();
};
