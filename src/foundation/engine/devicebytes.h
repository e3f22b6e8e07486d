#pragma once
// The CPU copy of a device buffer. Growing it leaves the new bytes as they
// come: a pooled buffer is written before any of it is drawn or sent, and
// zeroing megabytes no one reads made every upload slow. Ask for zeros with
// assign(n, 0) where they are wanted.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using DeviceBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;
