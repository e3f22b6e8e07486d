/*
 * Keeps the contact records of a collision pass in one static list, scales them down together when
 * several are held, and separately turns an impulse into a loudness.
 */
#include "vehicle/location/contactrecord.h"

#include <algorithm>
#include <cmath>

ContactRecord& ContactList::Alloc() {
  // Each overflow resets the same spare, so a reference to an earlier overflow record then shows
  // the newer one.
  ContactRecord& record = count_ < kCapacity ? records_[count_++] : spare_;
  record = ContactRecord{};
  return record;
}

ContactList& SharedContactList() {
  static ContactList list;
  return list;
}

void ShareAmongContacts(ContactList& list) {
  if (list.Count() < 2) return;
  float impulses = 0.0f;
  float largestImpulse = 0.0f;
  float depths = 0.0f;
  float largestDepth = 0.0f;
  for (std::size_t k = 0; k < list.Count(); ++k) {
    impulses += list[k].impulse;
    largestImpulse = std::max(largestImpulse, list[k].impulse);
    depths += list[k].depth;
    largestDepth = std::max(largestDepth, list[k].depth);
  }
  for (std::size_t k = 0; k < list.Count(); ++k) {
    // Impulses of 300 and 100 are each scaled by 300/400, giving 225 and 75, which together make
    // 300.
    if (impulses > 0.0f) list[k].impulse *= largestImpulse / impulses;
    if (depths > 0.0f) list[k].depth *= largestDepth / depths;
  }
}

float ContactSoundStrength(std::int32_t type, float impulse, float objectMass) {
  const float m = std::fabs(impulse);
  if (type >= 0 && type <= 5) return std::min((std::sqrt(objectMass) * m - 4.0f) * 0.025f, 1.0f);
  return std::min((m - 1000.0f) * 0.00025f, 1.0f);
}
