#pragma once
// What the renderer asks of the cars on the screen: vehicle presentation
// registers it (foundation/base/link.h). The plain form has no cars.
#include <cstdint>

#include "foundation/math/vector3.h"

struct Instance;

// One car as the draw list ranks it.
struct DrawListCar {
  Vector3 body;   // the graphics body's world position
  Vector3 point;  // the body position plus the vehicle record's offset
  bool inGarageSpot = false;
};

class VehicleDrawLink {
 public:
  virtual ~VehicleDrawLink() = default;
  // The dynamics manager's active vehicles, then its extra vehicle records.
  virtual std::int32_t CarCount() { return 0; }
  virtual DrawListCar Car(std::int32_t /*n*/) { return {}; }
  // The car the camera looks at (index into the cars above); -1 for none.
  virtual std::int32_t ViewedCar() { return -1; }
  virtual Instance* CarInstance(std::int32_t /*n*/) { return nullptr; }
  // The car's cockpit displays, when its cockpit is active.
  virtual void UpdateCockpit(std::int32_t /*n*/) {}
  // The active camera view's three angles, and whether it shows extra cars.
  virtual Vector3 ViewAngles() { return {}; }
  virtual bool ViewShowsExtraCars() { return false; }
  // A car back in full detail gets its current view mode again (forced); a
  // reduced one loses its shadows and its headlight projector.
  virtual void RestoreViewMode(std::int32_t /*n*/) {}
  virtual void ReduceCar(std::int32_t /*n*/) {}
};
