#pragma once

// Common base for modules and other polymorphic objects: it only gives them a
// virtual destructor, so any of them can be owned and deleted through a
// RootBase pointer.
class RootBase {
 public:
  virtual ~RootBase() = default;
};
