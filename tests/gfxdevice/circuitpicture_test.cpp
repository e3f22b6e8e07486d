// The generated Kestrel Ridge loaded by the scene loader with the core
// shaders, every section filed into its bucket, lit by the scene's sun,
// drawn from 50 m above the finish line looking straight down, and read back:
// road, verges, paint and the open ground beyond the walls.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/instances/instance.h"
#include "engine/lights/lightops.h"
#include "engine/materials/materialops.h"
#include "engine/scenes/sceneload.h"
#include "kestrelridgescenetest.h"
#include "picturecompare.h"
#include "scenemeshes.h"

namespace {

constexpr std::uint32_t kClear = 0xFF484848;

// A view from the eye looking down -y, +x to the right and +z up the
// picture (the finish line runs across it, the circuit along x).
void LookDown(View& view, const Vector3& eye) {
  view.viewMatrix = Matrix4::Identity();
  const float rows[4][4] = {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {-eye.x, -eye.z, eye.y, 1}};
  std::memcpy(view.viewMatrix.m, rows, sizeof rows);
  const float camera[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {eye.x, eye.y, eye.z, 1}};
  std::memcpy(view.cameraMatrix.m, camera, sizeof camera);
  view.eye = eye;
}

class CircuitPictureTest : public KestrelRidgeSceneTest {};

TEST_F(CircuitPictureTest, KestrelRidgeFromAboveTheFinishLine) {
  LoadKestrelRidge();
  if (HasFatalFailure()) return;
  std::vector<DeviceSection*> sections;
  std::size_t programmable = 0;
  for (Mesh* mesh : SceneMeshes(*scene_)) {
    // What the scene never draws (the glass's mirror world) is left out.
    if (mesh->instance != nullptr && (mesh->instance->flags & Instance::kNotRendered) != 0) continue;
    std::vector<DeviceSection*> own;
    for (MeshSection& section : mesh->sections) own.push_back(&section);
    ASSERT_EQ(device_->UploadMeshGeometry(own, mesh->flags), 1);
    for (DeviceSection* section : own) {
      if (section->shader->levelCode == 2) ++programmable;
    }
    sections.insert(sections.end(), own.begin(), own.end());
  }
  device_->UnlockPools();
  // The circuits' materials name the programmable diffuse shader for level 1.
  EXPECT_EQ(programmable, sections.size());
  // The device draws directly here: the materials take the sun's light as a
  // frame of the scene gives it to them.
  Light* sun = FirstDirectionalLight(*scene_);
  ASSERT_NE(sun, nullptr);
  for (Material* material : GlobalMaterialLibrary().materials) CombineMaterialColours(*material, scene_, sun);

  View view;
  view.width = kWidth;
  view.height = kHeight;
  view.centreX = kWidth / 2;
  view.centreY = kHeight / 2;
  view.fovVertical = 1.5707964f;
  view.nearDistance = 1.0f;
  view.farDistance = 2000.0f;
  view.flags = View::kClearTarget;
  view.clearColour = kClear;
  LookDown(view, {0.0f, 50.0f, 0.0f});
  device_->SetRenderTarget(nullptr, &view);
  device_->SetViewViewport(&view);
  device_->UpdateView(&view, 0);
  for (DeviceSection* section : sections) device_->FileSection(*section);
  device_->RenderScene(scene_, &view);

  Picture picture{kWidth, kHeight, ReadPixels(0, 0, kWidth, kHeight)};
  auto at = [&](int x, int y) { return picture.argb[static_cast<std::size_t>(y * kWidth + x)] & 0xFFFFFF; };
  // Over the road at the finish line, and along it both ways.
  for (int x : {20, 160, 300}) EXPECT_NE(at(x, 120), kClear & 0xFFFFFF) << x;
  // Beyond the walls on the left of the road (40 m and more off the line):
  // the open ground, no gap down to the clear colour.
  for (int x : {20, 160, 300}) EXPECT_NE(at(x, 8), kClear & 0xFFFFFF) << x;
  // The finish line's paint across the road (down the picture's middle),
  // far brighter than the asphalt beside it.
  EXPECT_GT(at(160, 128) & 0xFF, (at(140, 128) & 0xFF) + 100);
  EXPECT_TRUE(MatchesReference(picture, std::string(VELORA_TEST_DATA) + "/kestrelridge_finish.png", 2, 0.01));
}

}  // namespace
