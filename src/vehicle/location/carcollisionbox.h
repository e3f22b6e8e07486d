#pragma once
// CarCollisionBox: the car's collision instance until the car graphics give
// one: a box mesh over the car's feeler points, which other cars' feelers
// meet, carrying the 13 feeler segments (from the centre of mass out to each
// point) that meet the other cars, the signs and the scenery. Body axes
// about the centre of mass.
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

  // Rebuilds the box and the segments when the points changed.
  void SetFeelers(const std::array<Vector3, kFeelers>& points);
  void SetPose(const Vector3& position, const Matrix3& orientation);
  Instance& Get() { return *instance_; }
  const Instance& Get() const { return *instance_; }
  // The feeler's end in world axes after the last SetPose.
  Vector3 FeelerPoint(std::size_t i) const;

 private:
  std::unique_ptr<Instance> instance_;
  std::array<Vector3, kFeelers> points_{};
  bool built_ = false;
  Vector3 position_;
  Matrix3 orientation_ = Matrix3::Identity();
};
