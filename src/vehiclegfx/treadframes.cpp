// Tread blur: how fast a wheel spins picks its tyre's texture frame, and
// the tread kind picks the frame of the tread materials.
#include <cmath>

#include "engine/materials/textureanimation.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

constexpr float kFastSpin = 64.0f;
constexpr float kMediumSpin = 16.0f;

}  // namespace

void VehicleGraphics::SetWheelSpinLevel(std::int32_t n, float spinRate) {
  if (n < 0 || n >= kWheelCount) return;
  WheelGraphics& wheel = wheels[static_cast<std::size_t>(n)];
  const float rate = std::fabs(spinRate);
  const std::int32_t level = rate >= kFastSpin ? 2 : (rate >= kMediumSpin ? 1 : 0);
  if (level == wheel.spinLevel) return;
  wheel.spinLevel = level;
  if (wheel.tyre.instance == nullptr) return;
  SetTextureAnimFrame(*wheel.tyre.instance, level, nullptr, 0);
  ApplyTreadMaterials(*wheel.tyre.instance);
}

void VehicleGraphics::SetTreadKind(std::int32_t kind) {
  treadFrame = kind >= 5 && kind <= 7 ? kind - 4 : 0;
  for (WheelGraphics& wheel : wheels) wheel.spinLevel = -1;
}

void VehicleGraphics::ApplyTreadMaterials(Instance& instance) const {
  for (const Material* material : treadMaterials)
    if (material != nullptr) SetTextureAnimFrame(instance, treadFrame, material, 0);
}
