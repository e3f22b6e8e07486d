#include "vehicle/location/contactrecord.h"

ContactRecord& ContactList::Alloc() {
  ContactRecord& record = count_ < kCapacity ? records_[count_++] : spare_;
  record = ContactRecord{};
  return record;
}

ContactList& SharedContactList() {
  static ContactList list;
  return list;
}
