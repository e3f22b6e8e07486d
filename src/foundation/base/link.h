#pragma once
// Links: the one way a lower subsystem calls a higher one.
//
// The lower subsystem declares an interface whose virtual functions answer
// the way a program without the higher subsystem would (its plain form), and
// calls it through `Linked<Interface>()`. The higher subsystem derives its
// real implementation from that interface. The composition root
// (src/globalobjects.cpp) owns every real implementation and registers each
// one once, at start-up, with a `LinkRegistration`; the registration ends
// (and the previous implementation is back) when that object goes. Tests
// register their fakes the same way, for the length of a test.
//
// Links hold no ownership. The plain form of an interface is one object of
// it, made on first use and never destroyed (so it still answers while the
// program's objects go at exit); every interface needs a default
// constructor. Main thread only.
#include <new>

template <class Interface>
class Link {
 public:
  static Interface& Get() { return current_ != nullptr ? *current_ : PlainForm(); }
  // Registers an implementation (null: the plain form) and returns the one
  // it replaces.
  static Interface* Set(Interface* implementation) {
    Interface* previous = current_;
    current_ = implementation;
    return previous;
  }
  static bool IsRegistered() { return current_ != nullptr; }

 private:
  static Interface& PlainForm() {
    alignas(Interface) static unsigned char storage[sizeof(Interface)];
    static Interface* plain = new (storage) Interface();
    return *plain;
  }
  static inline Interface* current_ = nullptr;
};

// The registered implementation of an interface, or its plain form.
template <class Interface>
Interface& Linked() {
  return Link<Interface>::Get();
}

// Registers an implementation for as long as this object lives.
template <class Interface>
class LinkRegistration {
 public:
  explicit LinkRegistration(Interface& implementation) : previous_(Link<Interface>::Set(&implementation)) {}
  ~LinkRegistration() { Link<Interface>::Set(previous_); }
  LinkRegistration(const LinkRegistration&) = delete;
  LinkRegistration& operator=(const LinkRegistration&) = delete;

 private:
  Interface* previous_;
};
