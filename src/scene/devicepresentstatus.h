#pragma once
// What the frame asks of the graphics device, answered by the running
// engine's device: whether its last present showed the frame.
#include "app/services/graphics.h"

class DevicePresentStatus final : public GraphicsDeviceService {
 public:
  bool LastPresentCompleted() const override;
};
