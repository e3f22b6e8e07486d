#pragma once

// The root class of the module objects and of many small classes; its one
// virtual operation is the destructor.
class RootBase {
 public:
  virtual ~RootBase() = default;
};
