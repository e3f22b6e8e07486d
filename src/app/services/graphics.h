#pragma once
// What the frame asks of the graphics device.
#include "foundation/containers/rootbase.h"

class GraphicsDeviceService : public RootBase {
 public:
  // False when the last present reported that the device was still drawing.
  virtual bool LastPresentCompleted() const { return true; }
};
