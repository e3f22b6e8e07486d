#pragma once
// One named part of a car's graphics (a tyre, a wing, a piece of debris):
// its instance, when the scene has one, and the pose it had when the car
// was loaded.
#include <cstdint>

#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"

struct Instance;

struct GraphicsPart {
  Instance* instance = nullptr;
  Vector3 position;
  Vector3 angles;
  Matrix3 orientation = Matrix3::Identity();
  bool attached = false;
  bool shownAtCapture = false;
  // Set for parts handled in their own frame (every part but the car's root).
  bool local = false;
  // Where the instance hung while it was on the car (set when it comes off).
  Instance* home = nullptr;

  // Takes the instance's pose now (with recentre, after moving its pivot to
  // its geometric centre for the given detail kind); without an instance the
  // pose is zero, the orientation the identity and the part not attached.
  void Capture(bool localFrame, bool recentre, std::int32_t detail);
  bool IsAttached() const { return instance != nullptr && attached; }
  void Clear() { *this = GraphicsPart{}; }
};
