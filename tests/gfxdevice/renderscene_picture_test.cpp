// The generated Kestrel Ridge drawn the way a frame draws it: loaded by
// LoadScene, its meshes made resident as the load's report does, its MAINVIEW put 60 m above
// the finish line looking down, RenderScene culling the instances into the
// buckets and the device's bins, then the picture read back: asphalt grey
// along the centre line, the open ground beyond the walls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/scenes/sceneload.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/views/viewops.h"
#include "kestrelridgescenetest.h"

namespace {

const Vector3 kEye{0.0f, 60.0f, 0.0f};

bool Greyish(std::uint32_t argb) {
  const int r = static_cast<int>((argb >> 16) & 0xFF);
  const int g = static_cast<int>((argb >> 8) & 0xFF);
  const int b = static_cast<int>(argb & 0xFF);
  return std::abs(r - g) < 16 && std::abs(g - b) < 16 && std::abs(r - b) < 16;
}

class RenderScenePictureTest : public KestrelRidgeSceneTest {};

TEST_F(RenderScenePictureTest, KestrelRidgeThroughItsMainView) {
  LoadKestrelRidge();
  if (HasFatalFailure()) return;
  // Loaded without the report, so the meshes are made resident as the
  // report would.
  RestoreSceneBuffers(*scene_);
  View* view = ActivateMainView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PoseLookingDown(*view, kEye));

  RenderScene(*scene_, false);
  const std::vector<std::uint32_t> pixels = ReadPixels(0, 0, kWidth, kHeight);
  auto at = [&](const Vector3& point) {
    std::int32_t x = 0, y = 0;
    ProjectToScreen(*view, point, x, y);
    EXPECT_TRUE(x > 0 && x < kWidth - 1 && y > 0 && y < kHeight - 1) << x << ", " << y;
    x = std::clamp(x, 0, kWidth - 1);
    y = std::clamp(y, 0, kHeight - 1);
    return pixels[static_cast<std::size_t>(y * kWidth + x)];
  };
  const std::uint32_t clear = view->clearColour & 0xFFFFFF;
  for (float x : {-40.0f, 25.0f, 40.0f}) {
    SCOPED_TRACE(x);
    const std::uint32_t road = at({x, 0.0f, 0.0f}) & 0xFFFFFF;
    EXPECT_NE(road, clear);
    EXPECT_TRUE(Greyish(road)) << std::hex << road;
    // Beyond the walls the open ground goes on, green.
    for (float z : {-45.0f, 45.0f}) {
      const std::uint32_t ground = at({x, 0.0f, z}) & 0xFFFFFF;
      EXPECT_GT((ground >> 8) & 0xFF, (ground >> 16) & 0xFF) << std::hex << ground << " at " << z;
      EXPECT_GT((ground >> 8) & 0xFF, ground & 0xFF) << std::hex << ground << " at " << z;
    }
  }
}

}  // namespace
