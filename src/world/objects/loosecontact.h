#pragma once
// LooseContact: one contact of a loose body with another collision object,
// and LooseContactBuffer, the shared buffer of the contacts being resolved
// (16 records; a 17th takes every allocation beyond them and is never
// applied).
#include <array>
#include <cstdint>

#include "foundation/math/vector3.h"

class CollisionObject;

struct LooseContact {
  std::int32_t pointIndex = 0;
  float magnitude = 0.0f;   // impulse
  float separation = 0.0f;  // along the normal
  std::int32_t otherKind = 0;
  CollisionObject* other = nullptr;
  std::int32_t surfaceData = 0;
  Vector3 point;
  Vector3 position;
  Vector3 direction;  // of the impulse: unit or zero
  Vector3 normal;
  Vector3 relativeVelocity;
  std::array<float, 3> spare{};
};

class LooseContactBuffer {
 public:
  static constexpr std::int32_t kCapacity = 16;

  void Clear() { count_ = 0; }
  // The next record; the overflow record once all 16 are out.
  LooseContact& Alloc() {
    if (count_ >= kCapacity) return records_[kCapacity] = LooseContact{};
    return records_[static_cast<std::size_t>(count_++)] = LooseContact{};
  }
  std::int32_t Count() const { return count_; }
  LooseContact& operator[](std::int32_t n) { return records_[static_cast<std::size_t>(n)]; }

 private:
  std::array<LooseContact, kCapacity + 1> records_{};
  std::int32_t count_ = 0;
};
