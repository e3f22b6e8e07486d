#pragma once
// One contact of a car's collision pass, and the list of 32 records that the
// pass of each car reuses (main thread only). Past 32 the list hands out one
// spare record that is not counted, so a crowded pass never writes beyond it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/math/vector3.h"

// The share of a contact's knock and push that a remote car's received
// state takes.
inline constexpr float kRemoteContactShare = 0.75f;

struct ContactRecord {
  std::int32_t feeler = -1;  // the car's body point that touched; -1 made by an object
  float impulse = 0.0f;      // N s, signed by the side it acts on
  float depth = 0.0f;        // penetration along the normal, m
  std::int32_t type = 0;     // 0-5 trackside objects, 6 another car, 9 scenery
  const void* other = nullptr;
  const void* polygon = nullptr;  // the scenery face touched (MeshFace)
  const void* mesh = nullptr;     // and its mesh (Mesh)
  Vector3 reportedPoint;
  Vector3 point;      // world, where the response acts
  Vector3 direction;  // unit, of the impulse
  Vector3 normal;     // world, from the other party towards this car
  Vector3 tangentialVelocity;  // capped at the friction's reach
  Vector3 otherVelocity;
  float slidingSpeed = 0.0f;  // m/s across the normal, before the cap
};

class ContactList {
 public:
  static constexpr std::size_t kCapacity = 32;

  void Clear() { count_ = 0; }
  // The next record, emptied; the spare once all are taken.
  ContactRecord& Alloc();
  std::size_t Count() const { return count_; }
  ContactRecord& operator[](std::size_t i) { return records_[i]; }

 private:
  std::array<ContactRecord, kCapacity> records_{};
  ContactRecord spare_;
  std::size_t count_ = 0;
};

// Several contacts of one pass together push no harder and no deeper than
// the strongest and deepest of them: each impulse is scaled by the largest
// over the sum, each depth likewise (sums that are not positive leave them).
void ShareAmongContacts(ContactList& list);

// How loud a contact of the record's type is, 0..1 (not capped below 0):
// objects by their mass, cars and scenery by the impulse's size.
float ContactSoundStrength(std::int32_t type, float impulse, float objectMass);

// The one list the collision pass of every car shares.
ContactList& SharedContactList();
