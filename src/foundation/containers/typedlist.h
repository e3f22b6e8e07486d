#pragma once
// What CursorList and ItemList share on top of their untyped cores: typed
// adding, removal, clearing, the cursor walk and access by index, with the
// ownership rule of both lists (an entry added with ownsPayload true has its
// payload deleted with Deleter when it is removed, unless the removal forbids
// it, or when the list is cleared or destroyed). A list can be moved, never
// copied.
//
// Core provides AddPayload, RemovePayload, ClearAll and TakeFrom.
#include <cstdint>
#include <memory>
#include <type_traits>

template <typename Core, typename T, typename Deleter>
class TypedList : protected Core {
  static_assert(!std::is_const_v<T>, "payloads are deleted through the list");

 public:
  TypedList() = default;
  ~TypedList() { Clear(); }
  TypedList(TypedList&& other) noexcept { this->TakeFrom(other); }
  TypedList& operator=(TypedList&& other) noexcept {
    if (this != &other) {
      Clear();
      this->TakeFrom(other);
    }
    return *this;
  }

  // Appends an entry; false (nothing changes) for a null payload. The first
  // entry of an empty list becomes the cursor; otherwise the cursor stays.
  bool Add(T* payload, bool ownsPayload) { return this->AddPayload(payload, ownsPayload); }
  // Appends an owned entry.
  bool Add(std::unique_ptr<T, Deleter> payload) {
    if (!Add(payload.get(), true)) return false;
    payload.release();
    return true;
  }
  // Removes the first entry holding payload; false when there is none. A
  // cursor on it moves to the following entry. With allowDelete false an owned
  // payload is left alive, owned by nobody.
  bool Remove(T* payload, bool allowDelete) { return this->RemovePayload(payload, allowDelete, &Delete); }
  // Removes every entry, deleting the owned payloads.
  void Clear() { this->ClearAll(&Delete); }

  T* First() { return static_cast<T*>(this->FirstPayload()); }
  T* Next() { return static_cast<T*>(this->NextPayload()); }
  T* Current() const { return static_cast<T*>(this->CurrentPayload()); }
  using Core::Count;
  using Core::CurrentIndex;

  // Payload of entry n (from 0); null outside 0..Count()-1. The cursor stays.
  T* GetItemAt(std::int32_t n) const {
    const auto* link = this->LinkAt(n);
    return link != nullptr ? static_cast<T*>(link->payload) : nullptr;
  }

 protected:
  static void Delete(void* payload) { Deleter()(static_cast<T*>(payload)); }
};
